#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "arrange/VoiceSpread.h"

namespace orvanex {

// A program change a voice keeps: written before its note `note` (an index
// into the voice's notes), at that note's start.
struct ProgramChange {
  std::size_t note = 0;
  std::uint8_t program = 0;
  double seconds = 0;       // the note's start on the song's clock
  std::uint32_t notes = 0;  // notes the voice plays with it, its own and replaced ones
};

// Notes of a voice whose own program it could not change to, and the
// program they play in its place.
struct ProgramReplaced {
  std::uint8_t program = 0;  // their own
  std::uint8_t plays = 0;
  std::uint32_t notes = 0;
};

struct VoicePrograms {
  std::uint8_t first = 0;               // at the voice's start; its window is this program's
  std::vector<ProgramChange> changes;   // in the order of the notes
  std::vector<ProgramReplaced> replaced;  // by first appearance
  std::uint32_t matched = 0;            // notes that play their own program
  [[nodiscard]] std::uint32_t Replaced() const;
};

// The programs of the four voices, with only the changes the converter
// keeps. The file's voices start on `first` (a voice without notes on
// program 0), each a slot of the eight, equal programs sharing one; a
// later change keeps its place only to a program no slot holds yet, while
// a slot is free, and then holds it for good: so every program is changed
// to once in the whole file, by one voice, and a voice never changes back.
//
// Which changes: every (voice, program) pair, most notes first (then the
// voice, then the program), takes a free slot when a change to it makes
// more of the voice's notes play their own program; the change comes at
// the note of that program where it gains most (it lasts to the voice's
// next change), of equal gains the earliest; the 64 pairs of most notes
// are weighed, no more. A note whose program the voice
// cannot change to plays the program the voice has at that moment, the
// nearest kept one in time (the voice's first program before any change).
//
// No change comes before a note that starts before `changesFrom` (us on the
// song's clock): the converter takes every program change before the
// file's first note as a voice's first program.
[[nodiscard]] std::array<VoicePrograms, kVoices> PlanPrograms(const std::array<std::vector<VoiceNote>, kVoices>& voices,
                                                              const std::array<std::uint8_t, kVoices>& first,
                                                              double changesFrom);

}  // namespace orvanex
