#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvanex {

// Which VELM notes an export, a rendering or the desktop player plays, by
// their QB-1 outcome (qb1/QbNoteReport.h).
enum class QbNoteSet { kAll, kKept, kLeftOut };

// One flag per note event of the sequence data whose payload starts at
// `sequenceOffset` (VelmScore::sequenceOffset), in stream order: set for the
// notes of `set`, from the QB-1 conversion with the job's area. None for
// kAll (every note), and when no note there has an outcome: the QB-1
// conversion cannot read the file (a negative result), or it played another
// sequence data chunk; `problem`, when given, then says which.
[[nodiscard]] std::optional<std::vector<bool>> QbNoteSelection(const std::uint8_t* velm, std::size_t size,
                                                               QbNoteSet set, std::uint64_t sequenceOffset,
                                                               std::string_view* problem = nullptr);

}  // namespace orvanex
