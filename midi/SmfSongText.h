#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Cp932Flaws.h"
#include "songinfo/InfoField.h"

namespace orvanex {

class SongInfo;
class SongTextBlock;

// The text block of a "Tvnq" Text meta event, from its data (the marker
// included): "Tvnq", one byte, then either "CC:" and the body, or the body
// from byte 6 with a country code of two zero bytes. The body is escaped and
// split at ':' into Title, Composer, Lyricist, Arranger, Artist and slot 5.
// Data too short for a field leaves it empty.
[[nodiscard]] SongTextBlock ParseSongText(const std::uint8_t* data, std::size_t length);

// One field of an escaped song text: the text up to the next ':' (a whole
// character of the code page, never the second byte of a double-byte one),
// without its first "(...)" and then its first "[...]" stretch, cut to fit a
// text-block slot. Returns the bytes consumed: the field plus its colon, or
// all of `remaining` when no colon follows.
std::size_t TakeSongTextField(const std::uint8_t* text, std::size_t remaining, std::string& destination);

// A song text taken from the file that was mended or is not plain CP932.
struct SmfTextNote {
  InfoField field = InfoField::Title;
  std::string stored;            // as the song information keeps it (escaped), after mending
  int droppedLeadByte = -1;      // the lone lead byte dropped from its end; -1: none
  std::vector<Cp932Flaw> flaws;  // of the text unescaped, after mending
};

// Mends the texts that the file gave: the five slot texts of the text block
// (when `textBlock`) and the copyright (when `copyright`). A text that ends
// in a lone lead byte loses it: the byte would take the comma that ends
// the text's field in the contents information for its second byte, and
// the field after it would be lost. Other bytes that are not plain CP932
// are kept as they are. One note per text mended or flawed, in the order
// of the contents information.
[[nodiscard]] std::vector<SmfTextNote> MendSongTexts(SongInfo& info, bool textBlock, bool copyright);

}  // namespace orvanex
