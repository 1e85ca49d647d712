#pragma once

#include <cstdint>

namespace orvanex {

// The rounding of the format's time arithmetic: x taken in single precision,
// plus 0.5 in double precision, truncated toward zero. 64-bit, because a
// scaled tick count can pass the 32-bit range.
[[nodiscard]] inline std::int64_t RoundPlusHalf(double x) {
  const float single = static_cast<float>(x);
  return static_cast<std::int64_t>(static_cast<double>(single) + 0.5);
}

// The rate byte for a tempo in beats per minute: F = round(8739 / (tempo * 4))
// divided in single precision; the byte is (F mod 256) - 1, kept to 8 bits.
// Tempo 120 gives 0x11. The tempo is never 0.
[[nodiscard]] std::uint8_t TempoRate(std::uint16_t tempo);

}  // namespace orvanex
