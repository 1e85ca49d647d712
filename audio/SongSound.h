#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qb1/QbNoteSet.h"

namespace orvanex {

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
};

[[nodiscard]] SongSound SoundOf(const std::vector<std::uint8_t>& velm, QbNoteSet set);

}  // namespace orvanex
