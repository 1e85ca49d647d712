/*
 * Checks that an option value is well-formed UTF-8 and short enough, then has base/Cp932.h's
 * converter turn it into CP932. The first pass counts characters, not bytes, and gives the
 * position of a malformed sequence. When the converter fails, the offset it stopped at is decoded
 * again to name the character.
 */
#include "cli/TextOption.h"

#include <cstdint>
#include <cstdio>

namespace orvanex {

namespace {

// Decodes the UTF-8 sequence at s[i]; 0 when it is not well formed.
std::size_t Utf8Length(std::string_view s, std::size_t i, std::uint32_t& cp) {
  const auto b = static_cast<std::uint8_t>(s[i]);
  std::size_t n = 0;
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    cp = b & 0x07;
  } else return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<std::uint8_t>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // E0 and F0 can start overlong forms and ED a surrogate, so the finished value is checked: E0 80
  // 80 gives cp 0, below 0x800, and is refused.
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::optional<std::string> Utf8ToCp932(std::string_view utf8, std::string& error) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = Utf8Length(utf8, i, cp);
    if (n == 0) {
      error = "the value is not valid UTF-8 (byte " + std::to_string(i + 1) + ")";
      return std::nullopt;
    }
    i += n;
    ++characters;
  }
  if (characters > kMaxTextCharacters) {
    error = "the value has " + std::to_string(characters) + " characters, more than 1024";
    return std::nullopt;
  }
  std::size_t stoppedAt = 0;
  std::optional<std::string> out = Utf8ToCp932(utf8, &stoppedAt);
  // Stopping at the very end points at no character, and decoding there would read past the text.
  if (!out && stoppedAt == utf8.size()) {
    error = "this system cannot convert to CP932";
    return std::nullopt;
  }
  if (!out) {
    std::uint32_t cp = 0;
    Utf8Length(utf8, stoppedAt, cp);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    error = std::string("the character ") + code + " cannot be written in CP932";
    return std::nullopt;
  }
  return out;
}

}  // namespace orvanex
