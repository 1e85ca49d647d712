#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qb1/QbNoteSet.h"

namespace orvanex {

// A song that goes on more than this after its last note's release (its
// last events are controls or marks far behind) is played only up to that
// release: a minute of silence is kept by no one.
inline constexpr std::uint64_t kLongestSilentEndMs = 60 * 1000;

// How long the sound of a score is: the song's end (its last event or
// note end), the end of the last note played and the length played.
struct SoundLength {
  std::uint64_t songMs = 0;
  std::uint64_t lastNoteMs = 0;
  std::uint64_t playedMs = 0;  // songMs, or lastNoteMs when cut
  bool cut = false;            // the song ends more than kLongestSilentEndMs after its last note
};

// What the sound of a VELM file plays, for `render` and the desktop's play
// bar alike: the notes of `set` exported as a Standard MIDI File
// (smfexport/SmfExport.h), or why nothing plays.
struct SongSound {
  std::vector<std::uint8_t> smf;  // empty when `problem` is set
  std::size_t notes = 0;          // the notes it plays
  // Set when the QB-1 conversion cannot read the file, so that no note has
  // the outcome `set` asks for.
  std::string problem;
  // Set when no note plays: "The song holds no notes.", or that the part of
  // `set` holds none (the QB-1 leaves out none, or keeps none).
  std::string silence;
  SoundLength length;  // of the notes played
};

[[nodiscard]] SongSound SoundOf(const std::vector<std::uint8_t>& velm, QbNoteSet set);

}  // namespace orvanex
