#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// CRC-16/GENIBUS: polynomial 0x1021, most significant bit first, register
// initialised to 0xFFFF, no reflection, final register complemented.
// Dependency-free so that the QB-1 check can use it on its own.
namespace orvanex {

namespace crc16_detail {
constexpr std::array<std::uint16_t, 256> MakeTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    std::uint16_t reg = static_cast<std::uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit) reg = static_cast<std::uint16_t>((reg & 0x8000) ? (reg << 1) ^ 0x1021 : reg << 1);
    table[i] = reg;
  }
  return table;
}
}  // namespace crc16_detail

// Entry i is the register after shifting i * 256 eight times through the
// polynomial. A compile-time constant: never written while files are built.
inline constexpr std::array<std::uint16_t, 256> kCrc16Table = crc16_detail::MakeTable();

[[nodiscard]] constexpr std::uint16_t Crc16(std::size_t count, const std::uint8_t* bytes) {
  std::uint16_t reg = 0xFFFF;
  for (std::size_t i = 0; i < count; ++i)
    reg = static_cast<std::uint16_t>((reg << 8) ^ kCrc16Table[((reg >> 8) ^ bytes[i]) & 0xFF]);
  return static_cast<std::uint16_t>(reg ^ 0xFFFF);
}

}  // namespace orvanex
