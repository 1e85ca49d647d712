#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvanex {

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

}  // namespace orvanex
