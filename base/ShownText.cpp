/*
 * Makes arbitrary bytes fit to be shown or stored as text. ShownText and AppendShownText judge
 * single bytes and escape control characters without checking the encoding. IsUtf8 and Utf8Escaped
 * both step through the text with Utf8Length, so they agree on what is valid; control characters
 * are valid one-byte sequences there and stay unescaped.
 */
#include "base/ShownText.h"

#include <cstdint>

namespace orvanex {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHexEscape(std::string& out, std::uint8_t byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

// The length of the valid UTF-8 sequence at text[at], or 0.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // E0 and F0 raise the low end to shut out overlong forms: E0 80 80 gives 0, E0 A0 80 gives 3.
  std::uint8_t low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead == 0xE0) length = 3, low = 0xA0;
  else if (lead == 0xED) length = 3, high = 0x9F;  // no surrogates
  else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
  else if (lead == 0xF0) length = 4, low = 0x90;
  else if (lead == 0xF4) length = 4, high = 0x8F;  // nothing past U+10FFFF
  else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
  else return 0;
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string ShownText(std::string_view text) {
  std::string out;
  AppendShownText(out, text);
  return out;
}

void AppendShownText(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would fail the 0x20 test without
    // this cast.
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x20 && byte != 0x7F) out += c;
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else AppendHexEscape(out, byte);
  }
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8Length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string Utf8Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8Length(text, at);
    if (length == 0) {
      // Only one byte is passed over, and the next is judged afresh: E3 81 41 becomes \xe3\x81A,
      // keeping the A.
      AppendHexEscape(out, static_cast<std::uint8_t>(text[at++]));
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

std::string HexBytes(std::string_view text) {
  std::string out;
  out.reserve(2 * text.size());
  for (const char c : text) {
    out += kHex[static_cast<std::uint8_t>(c) >> 4];
    out += kHex[static_cast<std::uint8_t>(c) & 0x0F];
  }
  return out;
}

}  // namespace orvanex
