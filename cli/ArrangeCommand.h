#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "arrange/Arrangement.h"

namespace orvanex {

// `smf2velm arrange IN.mid -o OUT.mid [--channels LIST]`: writes the
// arranged song (arrange/Arrangement.h) of the channels given, or of the
// suggested ones, through the safe save; an OUT that is IN is refused. A
// file the reader refuses is refused with the reader's reason (exit status
// 1), as convert gives it.
int RunArrange(const std::string& in, const std::string& out, std::optional<std::uint16_t> channels,
               std::ostream& stdOut, std::ostream& err);

// The arrangement in one line, for `arrange` and `convert --arrange -v`:
// "channels 1, 2 on MIDI channels 1 to 2 (812 notes); rate byte 0x11 (121.375
// beats per minute), division 1992, tempo 494328 us per quarter note; the
// song's 3 tempo changes kept; 182.4 s".
[[nodiscard]] std::string ArrangementSummary(const Arrangement& arrangement);

}  // namespace orvanex
