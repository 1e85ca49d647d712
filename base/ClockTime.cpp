/*
 * Turns millisecond counts into readable times by integer division, so whatever is left over is
 * cut off, never rounded up.
 */
#include "base/ClockTime.h"

namespace orvanex {

std::string ClockTime(std::uint32_t ms) {
  const std::uint32_t seconds = ms / 1000;
  const std::uint32_t s = seconds % 60;
  return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

std::string ClockTimeTenths(std::uint32_t ms) { return ClockTime(ms) + "." + std::to_string(ms % 1000 / 100); }

std::string DurationText(std::uint64_t ms) {
  const std::uint64_t seconds = ms / 1000;
  // 5000000 ms is 5000 s: hours 1, minutes 83 % 60 = 23, giving "1 h 23 min"; the 20 s left are
  // dropped.
  const std::uint64_t hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
  const auto two = [](std::uint64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  if (hours == 0) return std::to_string(minutes) + " min " + two(rest) + " s";
  return std::to_string(hours) + " h " + two(minutes) + " min";
}

}  // namespace orvanex
