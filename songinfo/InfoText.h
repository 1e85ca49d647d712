#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Escaping of song texts. A backslash or a comma inside a text is preceded by
// a backslash, so that a text ends at the first unescaped comma of the
// comma-separated contents information. Texts are CP932 byte strings: the
// second byte of a double-byte character (0x95 0x5C, 0x81 0x2C) is never
// taken for a backslash or a comma.
namespace orvanex {

// Bytes of text a text-block slot holds (a 256-byte slot with its NUL).
inline constexpr std::size_t kSlotTextLimit = 255;

// Every backslash becomes two backslashes, then every comma becomes a
// backslash followed by the comma.
[[nodiscard]] std::string EscapeInfoText(std::string_view text);

// Every backslash followed by a comma becomes the comma, then every pair of
// backslashes becomes one backslash. Undoes EscapeInfoText exactly.
[[nodiscard]] std::string UnescapeInfoText(std::string_view text);

// Length of the longest prefix of an escaped text that holds at most `limit`
// bytes, ends on a character boundary and does not end inside an escape pair
// (a backslash stays with the character it escapes). Cutting there keeps the
// text ending at its own closing comma in the contents information.
[[nodiscard]] std::size_t CutToSlot(std::string_view escaped, std::size_t limit = kSlotTextLimit);

// How a plain (unescaped) text fares in a text-block slot: its characters (a
// double-byte character counts once) and how many of them the slot keeps
// once the text is escaped and cut by CutToSlot.
struct SlotFit {
  std::size_t characters = 0;
  std::size_t kept = 0;
  [[nodiscard]] bool Cut() const { return kept < characters; }
};
[[nodiscard]] SlotFit FitInSlot(std::string_view plain);

}  // namespace orvanex
