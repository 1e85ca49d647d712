#include "velm/TimeBase.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

// Codes 0-3 are 1, 2, 4, 5 ms and codes 16-19 are 10, 20, 40, 50 ms; every
// other code of the byte is not in use.
TEST(TimeBase, MillisecondsOfEveryCode) {
  constexpr std::uint8_t kExpected[32] = {
      1,  2,  4,  5,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // codes 0-15
      10, 20, 40, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // codes 16-31
  };
  for (std::uint32_t code = 0; code < 256; ++code) {
    const std::uint8_t expected = code < 32 ? kExpected[code] : 0;
    EXPECT_EQ(TimeBaseMs(code), expected) << "code " << code;
    if (expected != 0) {
      EXPECT_EQ(TimeBaseCode(expected), code);
    }
  }
  EXPECT_EQ(TimeBaseCode(3), 2);  // no code: 4 ms
  EXPECT_EQ(TimeBaseCode(0), 2);
}

}  // namespace
}  // namespace orvanex
