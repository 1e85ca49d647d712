#include "base/ClockTime.h"

namespace orvanex {

std::string ClockTime(std::uint32_t ms) {
  const std::uint32_t seconds = ms / 1000;
  const std::uint32_t s = seconds % 60;
  return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

std::string ClockTimeTenths(std::uint32_t ms) { return ClockTime(ms) + "." + std::to_string(ms % 1000 / 100); }

}  // namespace orvanex
