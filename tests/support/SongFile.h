#pragma once

// A small playable SMF written to disk, for tests that drive the desktop
// program through file paths.

#include <cstdio>
#include <string>

#include "tests/support/SmfBuilder.h"

namespace orvanex::test {

// Format 0, 480 ticks: a C4 quarter note on channel 1, then a D4.
inline Bytes SmallSong() {
  TrackBuilder track;
  track.Delta(0).NoteOn(0, 60, 100).Delta(480).NoteOff(0, 60);
  track.Delta(0).NoteOn(0, 62, 100).Delta(480).NoteOff(0, 62).Delta(0).EndOfTrack();
  return SmfBuilder(0, 480).Track(track).Build();
}

// Writes `bytes` to `path`; false when the file cannot be written.
inline bool WriteSongFile(const std::string& path, const Bytes& bytes = SmallSong()) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && whole;
}

}  // namespace orvanex::test
