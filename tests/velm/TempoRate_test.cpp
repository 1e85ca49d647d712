#include "velm/TempoRate.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

struct Case {
  const char* name;
  std::uint16_t tempo;
  std::uint8_t rate;
};

// F = round(8739 / (tempo * 4)); rate = (F mod 256) - 1.
const Case kCases[] = {
    {"Tempo120", 120, 0x11},      // 8739 / 480 = 18.206 -> F 18 -> 0x11
    {"Tempo486", 486, 0x03},      // 8739 / 1944 = 4.495 -> F 4 -> 0x03
    {"Tempo4370", 4370, 0xFF},    // 8739 / 17480 = 0.49994 -> F 0 -> 0xFF
    {"Tempo4369", 4369, 0x00},    // 8739 / 17476 = 0.50006 -> F 1 -> 0x00
    {"Tempo65535", 65535, 0xFF},  // F 0
    {"Tempo8", 8, 0x10},          // 8739 / 32 = 273.09 -> F 273, low byte 17 -> 0x10
    {"Tempo1", 1, 0x88},          // 8739 / 4 = 2184.75 -> F 2185 = 8 * 256 + 137 -> 0x88
};

TEST(TempoRateTest, RateByteForTempo) {
  for (const Case& c : kCases) EXPECT_EQ(TempoRate(c.tempo), c.rate) << c.name;
}

}  // namespace
}  // namespace orvanex
