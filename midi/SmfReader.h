#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/BigEndian.h"
#include "base/Problem.h"
#include "midi/SmfSongText.h"

namespace orvanex {

class ByteBuffer;
class EventList;
class SongInfo;

// Where and why ReadSmf refused a file: the byte offset of what it could not
// read (from the start of the file) and what was wrong there. Empty text:
// no problem.
using SmfProblem = Problem;

// The problem of a VELM file handed to the reader (it begins with the VELM
// file chunk's identifier), so that a front end can point to what opens it.
inline constexpr std::string_view kVelmNotSmfText = "a VELM file (it begins with \"MMMD\"), not a Standard MIDI File";

// Reads a whole Standard MIDI File (formats 0 and 1) and merges every track
// into `events`, ordered by tick, then chunk number, then order within the
// chunk. Note-offs become the end ticks of their note-ons; they are not
// events. `division` receives the header's ticks per quarter note, `tempo`
// the beats per minute of the first Set Tempo (120 without one). Copyright
// and "Tvnq" song-text events are copied into `info`.
//
// `events` must be empty on entry; afterwards the caller owns and deletes
// every event it lists, also when this throws. Every failure throws 0: a
// malformed file, a division below 24 or in frame (SMPTE) form, a tick past
// 0x7FFFFFFF, and any failed allocation. `problem`, when given, is cleared
// and receives the first problem of a refused file.
//
// With `channels` whose `keep` is not 0, the channel messages of the other
// channels are read (and refused) as always but neither listed nor paired:
// a conversion that knows its channels spends nothing on the others. Meta
// and system-exclusive events are listed whatever `keep` says.
//
// `anyDivision` also reads a division in frame form or below 24 ticks per
// quarter note (the arrangement retimes every event on the song's own
// clock, so it needs no clock of 24 ticks); `division` then holds the
// header's 16 bits as they are. Only division 0 and 0 ticks per frame are
// still refused.
struct SmfChannelFilter {
  std::uint16_t keep = 0;       // bit n lists MIDI channel n; 0 lists every channel
  std::uint16_t withNotes = 0;  // out: the channels with a note-on, listed or not
  std::uint64_t read = 0;       // out: the events the file holds, listed or not
};
//
// The song texts taken from the file are mended once it is read
// (MendSongTexts): `textNotes`, when given, receives a note for each text
// mended or not plain CP932.
void ReadSmf(const ByteBuffer& input, std::uint16_t& division, std::uint32_t& tempo, EventList& events, SongInfo& info,
             SmfProblem* problem = nullptr, SmfChannelFilter* channels = nullptr,
             std::vector<SmfTextNote>* textNotes = nullptr, bool anyDivision = false);

// A variable-length quantity at p, which moves past it. Every byte adds its
// low 7 bits (value = value * 128 + bits, modulo 2^32); the first byte with
// the top bit clear is the last. There is no byte limit, but a quantity that
// runs into `end` throws 0.
[[nodiscard]] std::uint32_t ReadVarLength(const std::uint8_t*& p, const std::uint8_t* end);

}  // namespace orvanex
