#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// What in a text of bytes is not plain CP932, for texts that come from a
// MIDI file (whose writer may have used another code page: Latin-1's "©" is
// 0xA9, its "é" 0xE9).
namespace orvanex {

// A CP932 double-byte character is a lead byte (base/CodePage.h) and a
// trail byte 0x40-0x7E or 0x80-0xFC; single bytes 0xA1-0xDF are half-width
// katakana.
[[nodiscard]] constexpr bool IsTrailByte(std::uint8_t b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}
[[nodiscard]] constexpr bool IsHalfWidthKatakana(std::uint8_t b) { return b >= 0xA1 && b <= 0xDF; }

enum class Cp932FlawKind : std::uint8_t {
  kNotCp932,      // a byte that begins no character, a lead byte with a byte after it that is no trail
                  // byte, or a pair that is no character (the converter of base/Cp932 does not know it)
  kLoneKatakana,  // a half-width katakana with none beside it: how a Latin-1 letter or sign reads
  kLoneLeadByte,  // a lead byte at the very end, with nothing to pair with
};

struct Cp932Flaw {
  std::size_t offset = 0;   // of the flaw's first byte
  std::uint8_t length = 1;  // 1 or 2 bytes
  Cp932FlawKind kind = Cp932FlawKind::kNotCp932;
};

// The flaws of a text, in byte order, walking it as the code page does (a
// lead byte takes the byte after it, whatever that is).
[[nodiscard]] std::vector<Cp932Flaw> FindCp932Flaws(std::string_view text);

// Whether the text's last character is a lead byte standing alone. In the
// comma-separated contents information such a byte would take the comma
// that ends its field for its second byte.
[[nodiscard]] bool EndsInLoneLeadByte(std::string_view text);

}  // namespace orvanex
