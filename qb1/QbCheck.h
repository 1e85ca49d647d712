#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "job/QbCheckContract.h"
#include "qb1/QbNoteReport.h"
#include "qb1/QbRunner.h"

namespace orvanex {

// Per VELM channel, the notes outside its window (channels without any are
// not listed).
[[nodiscard]] std::vector<QbWindowLoss> WindowLossesOf(const QbNoteReport& report);
// The same into `losses` (emptied first, its room kept).
void WindowLossesOf(const QbNoteReport& report, std::vector<QbWindowLoss>& losses);

// The notes left out of `counts` (notes by outcome), by reason.
[[nodiscard]] std::vector<QbLossCount> LossCountsOf(const std::array<std::uint32_t, kQbNoteOutcomeCount>& counts);
void LossCountsOf(const std::array<std::uint32_t, kQbNoteOutcomeCount>& counts, std::vector<QbLossCount>& losses);

// The conversion job's QB-1 check, run by RunQb1 with a note report, from
// which it tells the notes left outside the windows.
class QbCheck final : public QbCheckContract {
 public:
  QbCheck() { report_.countsOnly = true; }  // the losses are told by count alone

  int Convert(const std::uint8_t* data, std::uint32_t size, std::uint8_t* area, std::uint32_t capacity,
              std::uint32_t* written) override {
    const QbRun run = RunQb1(data, size, area, capacity, &report_);
    if (run.result >= 0 && written != nullptr) *written = run.qbSize;
    return run.result;
  }

  [[nodiscard]] const std::vector<QbWindowLoss>& WindowLosses() override {
    windowLosses_.clear();
    if (report_.complete) WindowLossesOf(report_, windowLosses_);
    return windowLosses_;
  }
  [[nodiscard]] const std::vector<QbLossCount>& LossCounts() override {
    lossCounts_.clear();
    if (report_.complete) LossCountsOf(report_.Counts(), lossCounts_);
    return lossCounts_;
  }

 private:
  QbNoteReport report_;
  // The lists told, kept from job to job with their room.
  std::vector<QbWindowLoss> windowLosses_;
  std::vector<QbLossCount> lossCounts_;
};

}  // namespace orvanex
