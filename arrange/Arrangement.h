#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "arrange/OctaveFit.h"
#include "arrange/ProgramPlan.h"
#include "arrange/VoiceSpread.h"
#include "midi/SmfReader.h"
#include "velm/ExportTiming.h"

namespace orvanex {

inline constexpr int kArrangedVoices = kVoices;  // MIDI channels 1 to 4 of the arranged file
inline constexpr int kDrumChannel = 9;           // channel 10, General MIDI percussion

// One voice of the arranged file (MIDI channel v + 1).
struct ArrangedVoice {
  std::uint16_t sources = 0;                      // bit n: the song's MIDI channel n gave it notes
  std::uint32_t notes = 0;                        // notes taken
  std::uint32_t cut = 0;                          // of them, cut short by the voice's next note
  OctaveFit fit;                                  // its window and the octave moves
  std::uint8_t program = 0;                       // its first program, whose voice allows its window
  std::vector<ProgramChange> programChanges;      // later ones, each kept by the converter
  std::vector<ProgramReplaced> programsReplaced;  // programs it could not change to, and what played them
  std::uint32_t notesReplaced = 0;                // notes that play another program than their channel's
  [[nodiscard]] bool Used() const { return notes > 0; }
};

// A song's notes spread over four one-note-at-a-time voices and retimed onto
// one clock that the converter and a player share, as a Standard MIDI File
// that the converter converts unchanged.
struct Arrangement {
  std::vector<std::uint8_t> smf;  // format 1: a conductor track, then one track per voice used
  ExportTiming timing;            // the rate byte, division and the one Set Tempo
  std::array<ArrangedVoice, kArrangedVoices> voices;
  std::uint16_t sources = 0;           // the channels asked for (channel 10 among them: the drums voice)
  std::uint16_t withNotes = 0;         // bit n: the song's MIDI channel n holds a note-on
  std::uint16_t division = 0;          // the song's own division (its 16 header bits)
  std::uint32_t tempoChanges = 0;      // Set Tempo events of the song in force
  double songSeconds = 0;              // the song's last event or note end, on its own clock
  std::uint32_t onsetGroups = 0;       // of the source channels' notes (see VoiceSpread)
  std::uint32_t songNotes = 0;         // notes of the source channels, unison doublings once
  std::uint32_t voiceLimit = 0;        // of them, what four voices could start
  std::uint32_t doubled = 0;           // left out as doublings
  std::uint32_t dropped = 0;           // that no voice could take
  std::uint16_t doublingChannels = 0;  // source channels that double another (pipeline/ChannelDoubling.h)
  std::vector<SongNote> untaken;       // every note of the song that no voice took, other channels' too
};

// Arranges the SMF of `size` bytes at `data`. The notes of the channels of
// `sources` (bit n: MIDI channel n; channel 10 only as the drums voice) are
// spread over four voices, a channel that doubles another counting once
// (arrange/VoiceSpread.h), each fitted into one QB-1 window of its first
// program's voice (arrange/OctaveFit.h), at their true times from the whole
// tempo map, on MIDI channels 1 to 4. Each voice starts on the program
// chosen for its window (arrange/Arrangement.cpp, ChooseProgram) and changes
// program only where the converter keeps the change (arrange/ProgramPlan.h);
// before a note from another channel than the note before it, that
// channel's volume, expression and modulation, and while a note sounds its
// channel's modulation events (which the converter re-triggers the note
// at). The conductor track
// carries the song's copyright and song texts, its start, stop and phrase
// marks and one Set Tempo (velm/ExportTiming.h) for the rate byte of
// arrange/ArrangedTempo.h. A tick is at most 1/16 of a 4 ms unit, so the
// converter puts every event within one unit of its true time (up to 2^22
// units, 4.6 hours, past which the converter's single-precision times lose
// whole units), and a player times it within 10^-6 as the converter does.
//
// With `otherChannels` false, `untaken` holds no notes of the channels not
// asked for, and they are not read: all else is the same (the conversion of
// the arranged song needs no more).
//
// False when the reader refuses the file (`problem` says where and why, as
// for a conversion), or when the song lasts too long for the arranged
// file's ticks; any division is read, a frame division too. Failed
// allocations throw, as the reader's do.
[[nodiscard]] bool ArrangeSmf(const std::uint8_t* data, std::size_t size, std::uint16_t sources, Arrangement& out,
                              SmfProblem* problem = nullptr, bool otherChannels = true);

// The channels --arrange takes without a choice: every channel but 10 (those
// without notes add nothing).
inline constexpr std::uint16_t kDefaultSources = static_cast<std::uint16_t>(0xFFFFu & ~(1u << kDrumChannel));

}  // namespace orvanex
