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

// The notes left out of `counts` (notes by outcome), by reason.
[[nodiscard]] std::vector<QbLossCount> LossCountsOf(const std::array<std::uint32_t, kQbNoteOutcomeCount>& counts);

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

  [[nodiscard]] std::vector<QbWindowLoss> WindowLosses() const override {
    return report_.complete ? WindowLossesOf(report_) : std::vector<QbWindowLoss>{};
  }
  [[nodiscard]] std::vector<QbLossCount> LossCounts() const override {
    return report_.complete ? LossCountsOf(report_.Counts()) : std::vector<QbLossCount>{};
  }

 private:
  QbNoteReport report_;
};

}  // namespace orvanex
