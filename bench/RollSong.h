#pragma once

// The song of the roll benchmarks: ten minutes, 20,000 notes on four MIDI
// channels (5,000 each, one every 115 ticks at division 480 and tempo 120,
// about 120 ms), keys spread over four octaves so that the QB-1 leaves some
// out.
#include <vector>

#include "tests/support/SmfBuilder.h"

namespace orvanex::bench {

inline test::Bytes TenMinuteSong() {
  test::TrackBuilder t;
  constexpr int kNotesPerChannel = 5000;
  for (int i = 0; i < kNotesPerChannel; ++i) {
    for (int c = 0; c < 4; ++c) t.Delta(c == 0 && i > 0 ? 15 : 0).NoteOn(c, 36 + (i * 7 + c * 12) % 48, 100);
    for (int c = 0; c < 4; ++c) t.Delta(c == 0 ? 100 : 0).NoteOff(c, 36 + (i * 7 + c * 12) % 48);
  }
  t.Delta(0).EndOfTrack();
  return test::SmfBuilder(0, 480).Track(t).Build();
}

}  // namespace orvanex::bench
