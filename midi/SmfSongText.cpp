#include "midi/SmfSongText.h"

#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "base/CodePage.h"
#include "songinfo/InfoText.h"
#include "songinfo/SongInfo.h"
#include "songinfo/SongTextBlock.h"

namespace orvanex {

namespace {

const std::uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// Offset of the first character `c` of the text, or npos. Walks whole
// characters, so the second byte of a double-byte one never matches.
std::size_t FindFirstChar(const std::uint8_t* text, std::size_t n, char c) {
  for (std::size_t i = 0; i < n; i += CharLength(text, n, i))
    if (text[i] == static_cast<std::uint8_t>(c)) return i;
  return std::string::npos;
}

std::size_t FindLastChar(const std::uint8_t* text, std::size_t n, char c) {
  std::size_t found = std::string::npos;
  for (std::size_t i = 0; i < n; i += CharLength(text, n, i))
    if (text[i] == static_cast<std::uint8_t>(c)) found = i;
  return found;
}

// Removes the stretch from the first `open` to the last `close`, both
// included, when that close comes after that open.
void RemoveBracketed(std::string& field, char open, char close) {
  const std::size_t first = FindFirstChar(Bytes(field), field.size(), open);
  const std::size_t last = FindLastChar(Bytes(field), field.size(), close);
  if (first != std::string::npos && last != std::string::npos && last > first) field.erase(first, last - first + 1);
}

// Drops a lone lead byte from the end of an escaped text and notes what is
// not plain CP932. The escaped form ends in the same character as the
// text: an escape pair ends in a comma or a backslash.
std::optional<SmfTextNote> Mend(InfoField field, std::string& stored) {
  SmfTextNote note;
  note.field = field;
  if (EndsInLoneLeadByte(stored)) {
    note.droppedLeadByte = static_cast<std::uint8_t>(stored.back());
    stored.pop_back();
  }
  note.flaws = FindCp932Flaws(UnescapeInfoText(stored));
  if (note.droppedLeadByte < 0 && note.flaws.empty()) return std::nullopt;
  note.stored = stored;
  return note;
}

}  // namespace

std::vector<SmfTextNote> MendSongTexts(SongInfo& info, bool textBlock, bool copyright) {
  // The slots in the order of the contents information: ST, SW, WW, AW, AN.
  constexpr InfoField kSlotFields[] = {InfoField::Title, InfoField::Composer, InfoField::Lyricist, InfoField::Arranger,
                                       InfoField::Artist};
  std::vector<SmfTextNote> notes;
  if (textBlock) {
    SongTextBlock block = info.TextBlock();
    for (std::size_t slot = 0; slot < std::size(kSlotFields); ++slot) {
      std::string text(block.Text(slot));
      if (std::optional<SmfTextNote> note = Mend(kSlotFields[slot], text)) {
        block.SetText(slot, text);
        notes.push_back(std::move(*note));
      }
    }
    info.SetTextBlock(block);
  }
  if (copyright) {
    std::string text = info.Copyright();
    if (std::optional<SmfTextNote> note = Mend(InfoField::Copyright, text)) {
      info.SetCopyright(text);
      notes.push_back(std::move(*note));
    }
  }
  return notes;
}

std::size_t TakeSongTextField(const std::uint8_t* text, std::size_t remaining, std::string& destination) {
  const std::size_t length = FindFirstChar(text, remaining, ':');
  const std::size_t fieldLength = length == std::string::npos ? remaining : length;
  std::string field(reinterpret_cast<const char*>(text), fieldLength);
  RemoveBracketed(field, '(', ')');
  RemoveBracketed(field, '[', ']');
  field.resize(CutToSlot(field));
  destination = std::move(field);
  return length == std::string::npos ? remaining : length + 1;
}

SongTextBlock ParseSongText(const std::uint8_t* data, std::size_t length) {
  // "Tvnq" x C C ':' body   or   "Tvnq" x x body
  SongTextBlock block;
  std::size_t bodyStart = 6;
  if (length > 7 && data[7] == ':') {
    block.SetCountryCode(std::string_view(reinterpret_cast<const char*>(data) + 5, 2));
    bodyStart = 8;
  } else {
    block.SetCountryCode(std::string_view("\0\0", 2));
  }
  std::string_view body;
  if (bodyStart < length) body = std::string_view(reinterpret_cast<const char*>(data) + bodyStart, length - bodyStart);

  const std::string escaped = EscapeInfoText(body);
  const std::uint8_t* text = Bytes(escaped);
  std::size_t remaining = escaped.size();
  for (std::size_t slot = 0; slot < SongTextBlock::kSlotCount; ++slot) {
    std::string field;
    if (remaining > 0) {
      const std::size_t consumed = TakeSongTextField(text, remaining, field);
      text += consumed;
      remaining -= consumed;
    }
    block.SetText(slot, field);
  }
  return block;
}

}  // namespace orvanex
