#include "velm/TimeMath.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace orvanex {
namespace {

TEST(RoundPlusHalf, TakesTheValueInSinglePrecisionThenAddsHalfAndTruncates) {
  struct Case {
    const char* name;
    double x;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"half rounds up", 2.5, 3},
      {"below half stays", 2.4, 2},
      // 0.49999999 is not a float; its nearest float is 0.5 exactly.
      {"single precision first", 0.49999999, 1},
      {"zero", 0.0, 0},
      // -0.7 + 0.5 = -0.2, truncated toward zero.
      {"negative toward zero", -0.7, 0},
      {"negative", -1.7, -1},
      // 3e9 = 11718750 * 256, exact in a float; past the int32 range.
      {"past 32 bits", 3e9, 3000000000},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundPlusHalf(c.x), c.expected) << c.name;
}

TEST(TimeScale, QuarterNoteAtTempo120Division480) {
  // Rate byte 0x11 (tempo 120): E = 8739 / 18 / 4 = 121.375 beats per minute;
  // m = 60000 / 121.375 / 24 = 20.5973 ms per clock; c = 480 / 24 = 20;
  // f = 20.5973 / 20 / 4 = 0.257466 units per tick.
  const TimeScale t = TimeScale::For(0x11, 480, 4);
  EXPECT_EQ(t.ticksPerClock, 20u);
  EXPECT_NEAR(t.msPerClock, 20.5973, 1e-4);
  EXPECT_NEAR(t.unitsPerTick, 0.257466, 1e-6);
  // S(480) = round(480 * 0.257466) = round(123.58) = 124.
  EXPECT_EQ(t.Scaled(480), 124);
  EXPECT_EQ(t.Scaled(0), 0);
  // Delta is a difference of scaled times: S(960) = round(247.17) = 247,
  // so the second quarter lasts 247 - 124 = 123 units, not 124.
  EXPECT_EQ(t.Delta(960, 480), 123);
}

TEST(TimeScale, DivisionBelowOneClockUsesOneTick) {
  const TimeScale t = TimeScale::For(0x11, 12, 4);
  EXPECT_EQ(t.ticksPerClock, 1u);
  // f = m / 1 / 4 = 5.1493 units per tick.
  EXPECT_NEAR(t.unitsPerTick, 5.14933, 1e-4);
}

TEST(TimeScale, TimeBaseOfZeroCountsAsOneMillisecond) {
  EXPECT_EQ(TimeScale::For(0x11, 480, 0).unitsPerTick, TimeScale::For(0x11, 480, 1).unitsPerTick);
}

TEST(TimeScale, TicksAreTakenAsSigned32Bit) {
  const TimeScale t = TimeScale::For(0x11, 480, 4);
  // 0xFFFFFFFF is -1 as int32: -0.257 + 0.5 = 0.243 truncates to 0.
  // 0x80000000 is -2147483648, whose scaled time is far below zero.
  EXPECT_EQ(t.Scaled(0xFFFFFFFFll), 0);
  EXPECT_LT(t.Scaled(0x80000000ll), 0);
}

}  // namespace
}  // namespace orvanex
