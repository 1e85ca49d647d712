#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "midi/SmfReader.h"
#include "velm/ExportTiming.h"

namespace orvanex {

inline constexpr int kArrangedVoices = 4;  // MIDI channels 1 to 4 of the arranged file

// One voice of the arranged file: the song's channel it carries.
struct ArrangedVoice {
  std::int8_t source = -1;  // MIDI channel 0 to 15; -1: no voice
  std::uint32_t notes = 0;  // note-ons written
};

// A song's events retimed onto one clock that the converter and a player
// share, as a Standard MIDI File that the converter converts unchanged.
struct Arrangement {
  std::vector<std::uint8_t> smf;  // format 1: a conductor track, then one track per voice
  ExportTiming timing;            // the rate byte, division and the one Set Tempo
  std::array<ArrangedVoice, kArrangedVoices> voices;
  std::uint16_t withNotes = 0;     // bit n: the song's MIDI channel n holds a note-on
  std::uint16_t division = 0;      // the song's own division (its 16 header bits)
  std::uint32_t tempoChanges = 0;  // Set Tempo events of the song in force
  double songSeconds = 0;          // the song's last event or note end, on its own clock
};

// Arranges the SMF of `size` bytes at `data`: every event of the channels
// of `sources` (bit n: MIDI channel n; the four lowest are taken) at its true
// time, from the whole tempo map, on MIDI channels 1 to 4 in channel order,
// and in a conductor track the song's copyright and song texts, its start,
// stop and phrase marks and one Set Tempo (velm/ExportTiming.h) for the
// rate byte of arrange/ArrangedTempo.h. A tick is at most 1/16 of a 4 ms
// unit, so the converter puts every event within one unit of its true time
// (up to 2^22 units, 4.6 hours, past which the converter's single-precision
// times lose whole units), and a player times it within 10^-6 as the
// converter does.
//
// False when the reader refuses the file (`problem` says where and why, as
// for a conversion); any division is read, a frame division too. Failed
// allocations throw, as the reader's do.
[[nodiscard]] bool ArrangeSmf(const std::uint8_t* data, std::size_t size, std::uint16_t sources, Arrangement& out,
                              SmfProblem* problem = nullptr);

}  // namespace orvanex
