#include "base/Cp932Flaws.h"

#include "base/CodePage.h"

namespace orvanex {

namespace {

const std::uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

}  // namespace

std::vector<Cp932Flaw> FindCp932Flaws(std::string_view text) {
  std::vector<Cp932Flaw> flaws;
  const std::uint8_t* bytes = Bytes(text);
  const std::size_t n = text.size();
  bool kanaBefore = false;
  for (std::size_t i = 0; i < n;) {
    const std::uint8_t b = bytes[i];
    const std::size_t length = CharLength(bytes, n, i);
    if (IsLeadByte(b)) {
      if (length == 1) flaws.push_back({i, 1, Cp932FlawKind::kLoneLeadByte});
      else if (!IsTrailByte(bytes[i + 1])) flaws.push_back({i, 2, Cp932FlawKind::kNotCp932});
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
