#pragma once

#include <cstdint>

#include "midi/TempoMap.h"

namespace orvanex {

// The rate byte of the arranged song: that of the song's own tempo that
// lasts longest between `from` and `to` (microseconds on the song's clock,
// the first note's start and the last note's end), as the reader would take
// it (whole beats per minute). The VELM file's clock (1/24 beat of that
// tempo) and the QB-1 form's grid (one clock) then follow the song's beat for
// most of its length. Ties go to the faster tempo (a shorter clock drops
// fewer short notes). Rate byte 0xFF (4370 beats per minute or more, which
// the player realises as 8.5) and the wrapped bytes of tempos below 9 are
// never taken; a frame division, a song
// without notes or without any other tempo gets 0x11 (120 beats per minute).
[[nodiscard]] std::uint8_t ArrangedRate(const TempoMap& map, double from, double to);

}  // namespace orvanex
