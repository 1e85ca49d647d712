#include "base/Cp932Flaws.h"

#include "base/CodePage.h"
#include "base/Cp932.h"

namespace orvanex {

namespace {

const std::uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// Per character of the text, whether the code page's converter knows it:
// Cp932ToUtf8 gives one code point per character, U+FFFD for one it does
// not know. Empty when no converter is to be had (even ASCII comes back
// unknown): the byte ranges alone judge then.
std::vector<bool> KnownCharacters(std::string_view text) {
  const std::string utf8 = Cp932ToUtf8(text);
  const std::uint8_t* bytes = Bytes(text);
  std::vector<bool> known;
  std::size_t at = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLength(bytes, text.size(), i)) {
    if (at >= utf8.size()) return {};
    const auto lead = static_cast<std::uint8_t>(utf8[at]);
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const bool replaced = utf8.compare(at, n, "\xEF\xBF\xBD") == 0;
    if (replaced && bytes[i] < 0x80) return {};
    known.push_back(!replaced);
    at += n;
  }
  return known;
}

}  // namespace

std::vector<Cp932Flaw> FindCp932Flaws(std::string_view text) {
  std::vector<Cp932Flaw> flaws;
  const std::uint8_t* bytes = Bytes(text);
  const std::size_t n = text.size();
  bool kanaBefore = false;
  bool plain = true;
  for (std::size_t i = 0; i < n; ++i) plain = plain && bytes[i] < 0x80;
  if (plain) return flaws;
  const std::vector<bool> known = KnownCharacters(text);
  std::size_t character = 0;
  for (std::size_t i = 0; i < n; ++character) {
    const std::uint8_t b = bytes[i];
    const std::size_t length = CharLength(bytes, n, i);
    if (IsLeadByte(b)) {
      // A pair the converter does not know: a byte after the lead byte that
      // cannot follow it, or a code no character has.
      if (length == 1) flaws.push_back({i, 1, Cp932FlawKind::kLoneLeadByte});
      else if (!IsTrailByte(bytes[i + 1]) || (character < known.size() && !known[character]))
        flaws.push_back({i, 2, Cp932FlawKind::kNotCp932});
    } else if (IsHalfWidthKatakana(b)) {
      const bool kanaAfter = i + 1 < n && IsHalfWidthKatakana(bytes[i + 1]);
      if (!kanaBefore && !kanaAfter) flaws.push_back({i, 1, Cp932FlawKind::kLoneKatakana});
    } else if (b >= 0x80) {
      flaws.push_back({i, 1, Cp932FlawKind::kNotCp932});  // 0x80, 0xA0, 0xFD-0xFF
    }
    kanaBefore = length == 1 && IsHalfWidthKatakana(b);
    i += length;
  }
  return flaws;
}

bool EndsInLoneLeadByte(std::string_view text) {
  const std::uint8_t* bytes = Bytes(text);
  std::size_t last = text.size();
  for (std::size_t i = 0; i < text.size(); i += CharLength(bytes, text.size(), i)) last = i;
  return last < text.size() && last + 1 == text.size() && IsLeadByte(bytes[last]);
}

}  // namespace orvanex
