#include "velm/Crc16.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

TEST(Crc16, CheckValueAndEmptyInput) {
  static constexpr std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(Crc16(9, check), 0xD64E);
  EXPECT_EQ(Crc16(0, nullptr), 0x0000);
  static_assert(Crc16(9, check) == 0xD64E);
}

// Rebuilds all 256 entries bit by bit from the polynomial, and checks the
// table-driven register against a plain bitwise CRC over a longer input.
TEST(Crc16, TableMatchesBitwiseDefinition) {
  for (unsigned i = 0; i < 256; ++i) {
    unsigned reg = i << 8;
    for (int k = 0; k < 8; ++k) reg = (reg & 0x8000) ? ((reg << 1) ^ 0x1021) & 0xFFFF : (reg << 1) & 0xFFFF;
    EXPECT_EQ(kCrc16Table[i], reg) << i;
  }
  std::uint8_t data[300];
  for (int i = 0; i < 300; ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 11);
  unsigned reg = 0xFFFF;
  for (std::uint8_t byte : data) {
    reg ^= unsigned{byte} << 8;
    for (int k = 0; k < 8; ++k) reg = (reg & 0x8000) ? ((reg << 1) ^ 0x1021) & 0xFFFF : (reg << 1) & 0xFFFF;
  }
  EXPECT_EQ(Crc16(300, data), reg ^ 0xFFFF);
}

// Eight bytes at a time must give the byte-at-a-time register at every
// length and alignment, and a CRC taken in pieces that of the whole.
TEST(Crc16, EveryLengthAndPieceMatchesBitwiseDefinition) {
  std::uint8_t data[80];
  for (int i = 0; i < 80; ++i) data[i] = static_cast<std::uint8_t>(i * 91 + 200);
  for (int start = 0; start < 8; ++start) {
    unsigned reg = 0xFFFF;
    for (int n = 0; start + n <= 80; ++n) {
      EXPECT_EQ(Crc16(static_cast<std::size_t>(n), data + start), reg ^ 0xFFFF) << start << " " << n;
      if (start + n == 80) break;
      reg ^= unsigned{data[start + n]} << 8;
      for (int k = 0; k < 8; ++k) reg = (reg & 0x8000) ? ((reg << 1) ^ 0x1021) & 0xFFFF : (reg << 1) & 0xFFFF;
    }
  }
  for (std::size_t cut = 0; cut <= 80; cut += 3) {
    EXPECT_EQ(Crc16Update(Crc16Update(0xFFFF, cut, data), 80 - cut, data + cut) ^ 0xFFFF, Crc16(80, data)) << cut;
  }
}

}  // namespace
}  // namespace orvanex
