/*
 * Turns the converter's notes on song texts into warning lines for the log. SongTextLines fills
 * the resource strings, taking the whole text from ShownBytes and the list of its flaws from
 * FlawsText. Raw bytes are escaped before they reach a line.
 */
#include "job/SongTextLogLines.h"

#include <cstdint>
#include <cstdio>

#include "base/ResourceStrings.h"

namespace orvanex {

namespace {

constexpr std::size_t kFlawsNamed = 3;

std::string Hex(std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(b));
  return text;
}

}  // namespace

std::string ShownBytes(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Unsigned first: where char is signed, 0xE9 would be negative, fail the range test wrongly
    // for its value and print as FFFFFFE9.
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x20 && b < 0x7F) {
      out.push_back(c);
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(b));
    out += escape;
  }
  return out;
}

std::string FlawsText(std::string_view text, const std::vector<Cp932Flaw>& flaws) {
  std::string out;
  for (std::size_t i = 0; i < flaws.size() && i < kFlawsNamed; ++i) {
    const Cp932Flaw& f = flaws[i];
    if (!out.empty()) out += ", ";
    // The second test stops a flaw whose length runs past the end of the text from reading beyond
    // it.
    for (std::size_t k = 0; k < f.length && f.offset + k < text.size(); ++k) {
      if (k > 0) out += ' ';
      out += Hex(static_cast<std::uint8_t>(text[f.offset + k]));
    }
    // Offsets count from 0 but the log counts from 1: offset 8 reads "at byte 9".
    out += " at byte " + std::to_string(f.offset + 1);
    switch (f.kind) {
      case Cp932FlawKind::kNotCp932: out += " is no CP932 character"; break;
      case Cp932FlawKind::kLoneKatakana: out += " reads as a lone half-width katakana"; break;
      case Cp932FlawKind::kLoneLeadByte: out += " is a lead byte with nothing after it"; break;
    }
  }
  // Five flaws name three and end in ", and 2 more".
  if (flaws.size() > kFlawsNamed) out += ", and " + std::to_string(flaws.size() - kFlawsNamed) + " more";
  return out;
}

std::vector<std::string> SongTextLines(const std::vector<SongTextNote>& notes) {
  std::vector<std::string> lines;
  for (const SongTextNote& note : notes) {
    const std::string shown = ShownBytes(note.text);
    // Negative means that no byte was dropped. One note can give both lines, this one first.
    if (note.droppedLeadByte >= 0) {
      lines.push_back(FillText(LoadResourceString(kIdsTextLeadByteDropped),
                               {note.label, Hex(static_cast<std::uint8_t>(note.droppedLeadByte)), shown}));
    }
    if (!note.flaws.empty()) {
      lines.push_back(
          FillText(LoadResourceString(kIdsTextNotCp932), {note.label, FlawsText(note.text, note.flaws), shown}));
    }
  }
  return lines;
}

}  // namespace orvanex
