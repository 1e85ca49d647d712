#pragma once

#include <cstdint>
#include <string>

// Times of a song as people read them on a player.
namespace orvanex {

// "0:05", "1:07", "22:45": minutes and whole seconds, rounded down.
[[nodiscard]] std::string ClockTime(std::uint32_t ms);

// "0:05.3", "1:07.0": the same with tenths of a second, rounded down.
[[nodiscard]] std::string ClockTimeTenths(std::uint32_t ms);

// "2 h 05 min", or "9 min 36 s" below an hour: a length as the refusals
// name it.
[[nodiscard]] std::string DurationText(std::uint64_t ms);

}  // namespace orvanex
