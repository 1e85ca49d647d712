#pragma once

#include <cstddef>
#include <cstdint>

#include "qb1/QbNoteReport.h"

namespace orvanex {

// The QB-1 check as the conversion job runs it (RunQb1 in an area of the
// job's size, allocated here), with its note report: where the survey, the
// roll, the export and the player learn each VELM note's outcome.
struct QbOutcomes {
  int result = 0;            // of QbConverter::Convert; negative: not convertible
  std::uint32_t qbSize = 0;  // bytes of the QB-1 form when the result is 0 or more
  QbNoteReport report;       // complete unless the result is negative
};

// With `countsOnly` the report counts the notes by outcome (Counts) without
// listing them: what a caller that shows only the counts needs.
[[nodiscard]] QbOutcomes CheckQbOutcomes(const std::uint8_t* velm, std::size_t size, bool countsOnly = false);

}  // namespace orvanex
