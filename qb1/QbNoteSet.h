#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvanex {

// Which VELM notes an export, a rendering or the desktop player plays, by
// their QB-1 outcome (qb1/QbNoteReport.h).
enum class QbNoteSet { kAll, kKept, kLeftOut };

// One flag per note event of the sequence data, in stream order: set for
// the notes of `set`, from the QB-1 conversion with the job's area. None
// when the QB-1 conversion cannot read the file (a negative result), or for
// kAll (every note).
[[nodiscard]] std::optional<std::vector<bool>> QbNoteSelection(const std::uint8_t* velm, std::size_t size,
                                                               QbNoteSet set);

}  // namespace orvanex
