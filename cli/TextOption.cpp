/*
 * Converts song texts between UTF-8 and CP932 through iconv. On the way in, the whole text is
 * first checked and counted by hand, so that a bad byte, an excess length and an unsupported
 * character each get their own message; the first failure ends the call. On the way out nothing
 * fails: what cannot be converted is replaced.
 */
#include "cli/TextOption.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iconv.h>

#include "base/CodePage.h"

namespace orvanex {

namespace {

// One iconv descriptor per call: iconv state is not shared between threads.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    // A failed iconv_open gives the value -1, not a descriptor, and must not be closed.
    if (ok()) iconv_close(cd_);
  }
  // A copy would close the same descriptor twice.
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  [[nodiscard]] bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts all of `in`; false at the first sequence that cannot be
  // converted, with `in` left pointing at it.
  bool Convert(const char*& in, std::size_t& inLeft, std::string& out) {
    char buffer[256];
    while (inLeft > 0) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t r = iconv(cd_, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      // E2BIG only means that the 256-byte buffer is full: its bytes are already appended, and the
      // next round goes on from where `in` now points.
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

// Decodes the UTF-8 sequence at s[i]; 0 when it is not well formed.
std::size_t Utf8Length(std::string_view s, std::size_t i, std::uint32_t& cp) {
  const auto b = static_cast<std::uint8_t>(s[i]);
  std::size_t n = 0;
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so no branch
  // takes them.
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
    // Each continuation byte adds six bits: E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
    cp = (cp << 6) | (c & 0x3F);
  }
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  // Surrogates are refused too, as UTF-8 may not encode them.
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
  Iconv cd("CP932", "UTF-8");
  if (!cd.ok()) {
    error = "this system cannot convert to CP932";
    return std::nullopt;
  }
  std::string out;
  const char* in = utf8.data();
  std::size_t left = utf8.size();
  if (!cd.Convert(in, left, out)) {
    std::uint32_t cp = 0;
    // `in` stopped at the refused character, and the text passed the check above, so this decodes
    // it for the message.
    Utf8Length(utf8, static_cast<std::size_t>(in - utf8.data()), cp);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    error = std::string("the character ") + code + " cannot be written in CP932";
    return std::nullopt;
  }
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  Iconv cd("UTF-8", "CP932");
  std::string out;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(cp932.data());
  // Character by character, so that one bad byte costs one replacement sign.
  for (std::size_t i = 0; i < cp932.size();) {
    // The loop advances by this length, so it must be at least 1.
    const std::size_t n = CharLength(bytes, cp932.size(), i);
    const char* in = cp932.data() + i;
    std::size_t left = n;
    std::string piece;
    if (cd.ok() && cd.Convert(in, left, piece) && left == 0) out += piece;
    else out += "\xEF\xBF\xBD";
    i += n;
  }
  return out;
}

}  // namespace orvanex
