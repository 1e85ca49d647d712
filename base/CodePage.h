#pragma once

#include <cstddef>
#include <cstdint>

// The song texts' code page is CP932. A byte 0x81-0x9F or 0xE0-0xFC followed
// by another byte is one double-byte character; a lead byte at the very end
// of a text stands alone. Every rule that walks a text character by character
// (escaping, field splitting, cutting) asks this unit.
namespace orvanex {

[[nodiscard]] constexpr bool IsLeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Length in bytes (1 or 2) of the character that starts at text[i], for a
// text of n bytes (i < n).
[[nodiscard]] constexpr std::size_t CharLength(const std::uint8_t* text, std::size_t n, std::size_t i) {
  return (IsLeadByte(text[i]) && i + 1 < n) ? 2 : 1;
}

}  // namespace orvanex
