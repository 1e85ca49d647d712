/*
 * Derives the rate byte from a tempo; for 120, 8739 / 480 is about 18.2, F is 18 and the byte 17.
 */
#include "velm/TempoRate.h"

#include "velm/TimeMath.h"

namespace orvanex {

std::uint8_t TempoRate(std::uint16_t tempo) {
  const float quotient = 8739.0f / static_cast<float>(std::uint32_t{tempo} * 4);
  const std::int64_t f = RoundPlusHalf(quotient);
  // When F mod 256 is 0 the subtraction gives -1, which the cast turns into 255.
  return static_cast<std::uint8_t>((f % 256) - 1);
}

}  // namespace orvanex
