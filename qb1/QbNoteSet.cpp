/*
 * Turns the outcomes of a fresh QB-1 check into one flag per note, after making sure that they
 * number the notes of the caller's own sequence data.
 */
#include "qb1/QbNoteSet.h"

#include "qb1/QbOutcomes.h"

namespace orvanex {

std::optional<std::vector<bool>> QbNoteSelection(const std::uint8_t* velm, std::size_t size, QbNoteSet set,
                                                 std::uint64_t sequenceOffset, std::string_view* problem) {
  if (set == QbNoteSet::kAll) return std::nullopt;
  const QbOutcomes checked = CheckQbOutcomes(velm, size);
  const QbNoteReport& report = checked.report;
  if (checked.result < 0 || !report.complete) {
    if (problem != nullptr) *problem = "the QB-1 conversion cannot read the file, so no note has a QB-1 outcome";
    return std::nullopt;
  }
  if (!report.Numbers(sequenceOffset)) {
    if (problem != nullptr)
      *problem = "the QB-1 plays another \"Mtsq\" chunk than the one read here, so no note has a QB-1 outcome";
    return std::nullopt;
  }
  std::vector<bool> selected;
  for (const QbNote& note : report.notes) {
    // Notes come in the order their outcomes became known, so an index can jump ahead; the gap
    // stays false until its note arrives.
    if (note.index >= selected.size()) selected.resize(note.index + 1, false);
    // For kLeftOut the right side is false, so every outcome except kKept sets the flag.
    selected[note.index] = (note.outcome == QbNoteOutcome::kKept) == (set == QbNoteSet::kKept);
  }
  return selected;
}

}  // namespace orvanex
