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

}  // namespace
}  // namespace orvanex
