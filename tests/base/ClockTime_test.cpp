/*
 * Checks two clock texts made from milliseconds, one in whole seconds and one with tenths.
 */
#include "base/ClockTime.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

TEST(ClockTime, MinutesAndSecondsWithAndWithoutTenths) {
  struct Case {
    std::uint32_t ms;
    const char* clock;
    const char* tenths;
  };
  // Both forms cut and do not round: 59999 ms stays 0:59.9. Minutes run on past 60, as 4294967 s
  // give 71582:47.
  const Case cases[] = {
      {0, "0:00", "0:00.0"},
      {999, "0:00", "0:00.9"},
      {5300, "0:05", "0:05.3"},
      {59999, "0:59", "0:59.9"},
      {60000, "1:00", "1:00.0"},
      {67050, "1:07", "1:07.0"},
      {1365000, "22:45", "22:45.0"},
      {4294967295u, "71582:47", "71582:47.2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClockTime(c.ms), c.clock) << c.ms;
    EXPECT_EQ(ClockTimeTenths(c.ms), c.tenths) << c.ms;
  }
}

}  // namespace
}  // namespace orvanex
