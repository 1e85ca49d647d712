#pragma once

#include <optional>
#include <string>

#include "job/ConverterContract.h"

namespace orvanex {

// Past this share of the song's length the log warns that the VELM file
// plays at another speed.
inline constexpr double kSpeedTolerance = 0.02;

// The warning for a VELM file that ends more than 2% later or earlier than
// the song does on its own clock: how many seconds, the share, and what
// keeps the song's speed. Nothing within 2%, or without a measure.
[[nodiscard]] std::optional<std::string> SpeedWarning(const SongSpeed& speed, ArrangeAdvice advice);
// The same made in `line` (which keeps its room); false for nothing.
[[nodiscard]] bool SpeedWarning(const SongSpeed& speed, ArrangeAdvice advice, std::string& line);

}  // namespace orvanex
