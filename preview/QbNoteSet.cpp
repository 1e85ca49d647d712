/*
 * Runs a full QB-1 conversion into a scratch area, discards its output and turns the note report
 * into flags indexed by note.
 */
#include "preview/QbNoteSet.h"

#include <memory>

#include "job/ConversionJob.h"
#include "qb1/QbConverter.h"
#include "qb1/QbNoteReport.h"

namespace orvanex {

std::optional<std::vector<bool>> QbNoteSelection(const std::uint8_t* velm, std::size_t size, QbNoteSet set) {
  if (set == QbNoteSet::kAll || size > UINT32_MAX) return std::nullopt;
  const auto area = std::make_unique<std::uint8_t[]>(kQbAreaSize);
  QbConverter converter;
  QbNoteReport report;
  std::uint32_t written = 0;
  // Results of 0 and above still count, as long as the report was completed.
  if (converter.Convert(velm, static_cast<std::uint32_t>(size), area.get(), kQbAreaSize, written, &report) < 0 ||
      !report.complete)
    return std::nullopt;
  std::vector<bool> selected;
  for (const QbNote& note : report.notes) {
    // Indexes that the report skips stay false.
    if (note.index >= selected.size()) selected.resize(note.index + 1, false);
    // The two tests must agree: a kept note is selected for kKept, a lost one for the other set.
    selected[note.index] = (note.outcome == QbNoteOutcome::kKept) == (set == QbNoteSet::kKept);
  }
  return selected;
}

}  // namespace orvanex
