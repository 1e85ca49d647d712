#include "songinfo/InfoText.h"

#include "base/CodePage.h"

namespace orvanex {

namespace {

const std::uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// One left-to-right pass over `text`, character by character: wherever the
// single-byte character `first` is followed by the single-byte character
// `second`, the pair becomes `replacement`. Neither byte can be the second
// byte of a double-byte character at a character boundary.
std::string ReplacePairs(std::string_view text, char first, char second, char replacement) {
  std::string out;
  out.reserve(text.size());
  const std::uint8_t* bytes = Bytes(text);
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == first && i + 1 < text.size() && text[i + 1] == second) {
      out.push_back(replacement);
      i += 2;
      continue;
    }
    std::size_t n = CharLength(bytes, text.size(), i);
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

// One pass that puts a backslash before every single-byte `target`.
std::string PrefixEach(std::string_view text, char target) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  const std::uint8_t* bytes = Bytes(text);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = CharLength(bytes, text.size(), i);
    if (n == 1 && text[i] == target) out.push_back('\\');
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

std::string EscapeInfoText(std::string_view text) { return PrefixEach(PrefixEach(text, '\\'), ','); }

std::string UnescapeInfoText(std::string_view text) {
  return ReplacePairs(ReplacePairs(text, '\\', ',', ','), '\\', '\\', '\\');
}

std::size_t CutToSlot(std::string_view escaped, std::size_t limit) {
  const std::uint8_t* bytes = Bytes(escaped);
  std::size_t cut = 0;
  std::size_t i = 0;
  while (i < escaped.size()) {
    // A unit is one character, or a backslash with the character after it.
    std::size_t n = CharLength(bytes, escaped.size(), i);
    if (escaped[i] == '\\' && i + 1 < escaped.size()) n += CharLength(bytes, escaped.size(), i + 1);
    if (i + n > limit) break;
    i += n;
    cut = i;
  }
  return cut;
}

}  // namespace orvanex
