#pragma once

#include <cstddef>
#include <cstdint>

#include "qb1/QbNoteReport.h"

namespace orvanex {

// What one QB-1 check of a VELM file gives.
struct QbRun {
  int result = 0;            // of QbConverter::Convert; negative: not convertible
  std::uint32_t qbSize = 0;  // bytes of the QB-1 form when the result is 0 or more, else 0
};

// The QB-1 check, the one way every part runs it (the job, `smf2velm
// check`, the survey, the roll, the export and the player): a fresh
// QbConverter over the whole VELM file `velm` (`size` bytes) into `area`
// (`capacity` bytes, the job's kQbAreaSize). `report`, when given, is
// cleared and receives every note's outcome. A file of 4 GiB or more cannot
// be given to the QB-1 at all: kQbBadFile.
[[nodiscard]] QbRun RunQb1(const std::uint8_t* velm, std::size_t size, std::uint8_t* area, std::uint32_t capacity,
                           QbNoteReport* report = nullptr);

}  // namespace orvanex
