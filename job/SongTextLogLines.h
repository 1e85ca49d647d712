#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "job/ConverterContract.h"

namespace orvanex {

// A text's bytes for a log line: printable ASCII as it is, every other byte
// as \xNN, so that a line stays readable whatever the text's code page.
[[nodiscard]] std::string ShownBytes(std::string_view text);

// "0xA9 at byte 1 reads as a lone half-width katakana, 0xE9 0x20 at byte 9
// is no CP932 character": the first three flaws, and how many more.
[[nodiscard]] std::string FlawsText(std::string_view text, const std::vector<Cp932Flaw>& flaws);

// The warnings for the song texts taken from the MIDI file: one line when a
// lone lead byte was dropped from a text's end, one when bytes that are not
// plain CP932 are kept.
[[nodiscard]] std::vector<std::string> SongTextLines(const std::vector<SongTextNote>& notes);

}  // namespace orvanex
