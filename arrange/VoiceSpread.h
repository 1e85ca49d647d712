#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orvanex {

inline constexpr int kVoices = 4;
// The voices by role: the melody first, then the fills, the bass last.
inline constexpr int kMelodyVoice = 0;
inline constexpr int kFillVoice = 1;
inline constexpr int kDrumOrFillVoice = 2;  // the drums with --drums, else a second fill voice
inline constexpr int kBassVoice = 3;

// One note of the song, times in microseconds on its own clock, with what
// its channel has in force at its start.
struct SongNote {
  double start = 0;
  double end = 0;
  std::uint8_t key = 0;
  std::uint8_t velocity = 0;
  std::uint8_t channel = 0;      // MIDI channel 0 to 15
  std::uint8_t program = 0;      // in force at the start (0 when none is given)
  std::int16_t volume = -1;      // CC 7 in force at the start, -1 none
  std::int16_t expression = -1;  // CC 11
  std::int16_t modulation = -1;  // CC 1
  bool percussion = false;       // channel 10
  bool doubling = false;         // of a channel that doubles another (pipeline/ChannelDoubling.h)
};

// A note as a voice plays it.
struct VoiceNote {
  SongNote note;         // start as the song has it; end cut short where the next note of the voice begins
  std::uint8_t key = 0;  // after the octave fit
  int octaves = 0;       // moved by the octave fit (whole phrase or a single note)
  bool cut = false;
  bool folded = false;  // a single note moved where its phrase could not fit
};

struct VoiceSpread {
  std::array<std::vector<VoiceNote>, kVoices> voices;
  std::uint32_t onsetGroups = 0;    // groups of the song's onsets within 10 ms (unison doublings once)
  std::uint32_t distinctNotes = 0;  // notes of the song after unison doublings
  std::uint32_t voiceLimit = 0;     // what four voices could start: at most four notes a group
  std::uint32_t doubled = 0;        // notes left out as a doubling (unison, or an octave over the limit)
  std::uint32_t dropped = 0;        // notes no voice could take
  std::vector<SongNote> leftOut;    // the notes no voice took (doublings and dropped), in group order
};

// Spreads the notes (in the song's order: by start) over four monophonic
// voices. Notes whose onsets lie within 10 ms form one group; a group's
// unison doublings count once. In each group the highest note goes to the
// melody voice (unless the melody still sounds a higher note), the lowest
// of two or more to the bass voice, the others, from the top, to the fill
// voices; a group of more than four notes keeps its highest and lowest and,
// between them, first the pitch classes not yet taken. A note that comes
// while its voice still sounds cuts that note short, which keeps at least
// `clockMicros` (one clock of the arranged tempo, below which the converter
// drops a note); a note that would cut it shorter goes to another voice or
// is dropped. Notes of a doubling channel count once: they take only a voice
// left free, after every other note of their group, and cut nothing. Notes
// shorter than a clock are lengthened to one. Percussion
// notes, when given, have a voice of their own (kDrumOrFillVoice).
[[nodiscard]] VoiceSpread SpreadVoices(const std::vector<SongNote>& notes, double clockMicros);

}  // namespace orvanex
