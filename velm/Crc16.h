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

namespace crc16_detail {
// Slice k, entry i: the register after i * 256 is shifted through the
// polynomial eight times and then k zero bytes follow; eight bytes then
// take one lookup each.
constexpr std::array<std::array<std::uint16_t, 256>, 8> MakeSlices() {
  std::array<std::array<std::uint16_t, 256>, 8> slices{};
  slices[0] = kCrc16Table;
  for (std::size_t k = 1; k < 8; ++k) {
    for (unsigned i = 0; i < 256; ++i) {
      const std::uint16_t reg = slices[k - 1][i];
      slices[k][i] = static_cast<std::uint16_t>((reg << 8) ^ kCrc16Table[reg >> 8]);
    }
  }
  return slices;
}
inline constexpr std::array<std::array<std::uint16_t, 256>, 8> kSlices = MakeSlices();
}  // namespace crc16_detail

// The register after `count` more bytes (start with 0xFFFF).
[[nodiscard]] constexpr std::uint16_t Crc16Update(std::uint16_t reg, std::size_t count, const std::uint8_t* bytes) {
  const auto& t = crc16_detail::kSlices;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    reg = static_cast<std::uint16_t>(t[7][(reg >> 8) ^ bytes[i]] ^ t[6][(reg & 0xFF) ^ bytes[i + 1]] ^
                                     t[5][bytes[i + 2]] ^ t[4][bytes[i + 3]] ^ t[3][bytes[i + 4]] ^ t[2][bytes[i + 5]] ^
                                     t[1][bytes[i + 6]] ^ t[0][bytes[i + 7]]);
  }
  for (; i < count; ++i) reg = static_cast<std::uint16_t>((reg << 8) ^ kCrc16Table[((reg >> 8) ^ bytes[i]) & 0xFF]);
  return reg;
}

[[nodiscard]] constexpr std::uint16_t Crc16(std::size_t count, const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(Crc16Update(0xFFFF, count, bytes) ^ 0xFFFF);
}

}  // namespace orvanex
