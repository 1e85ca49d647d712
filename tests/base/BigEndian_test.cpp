#include "base/BigEndian.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace orvanex {
namespace {

// Bytes with the top bit set catch a sign-extending shift.
TEST(BigEndian, ReadsAndWritesMostSignificantByteFirst) {
  const std::uint8_t bytes[4] = {0xFE, 0x80, 0x01, 0xFF};
  EXPECT_EQ(ReadBigEndian16(bytes), 0xFE80u);
  EXPECT_EQ(ReadBigEndian32(bytes), 0xFE8001FFu);
  std::uint8_t out[4] = {};
  WriteBigEndian32(out, 0xFE8001FFu);
  EXPECT_EQ(0, std::memcmp(out, bytes, 4));
  WriteBigEndian16(out + 2, 0x8001u);
  EXPECT_EQ(out[2], 0x80);
  EXPECT_EQ(out[3], 0x01);
}

}  // namespace
}  // namespace orvanex
