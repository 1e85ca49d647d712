#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "arrange/Arrangement.h"

namespace orvanex {

struct CommandLine;

// The song's channels to arrange: those --channels names, else every
// channel but 10; with --drums channel 10 too.
[[nodiscard]] std::uint16_t ArrangedSources(const CommandLine& commandLine);

// `smf2velm arrange IN.mid -o OUT.mid [--channels LIST]`: writes the
// arranged song (arrange/Arrangement.h) of the channels given (any number;
// channel 10 for the drums voice), or of every channel but 10, through the
// safe save; an OUT that is IN is refused. A
// file the reader refuses is refused with the reader's reason (exit status
// 1), as convert gives it.
int RunArrange(const std::string& in, const std::string& out, std::uint16_t sources, std::ostream& stdOut,
               std::ostream& err);

// The arrangement in one line, for `arrange` and `convert --arrange -v`:
// "4 voices from channels 1, 2, 5 (812 of 830 notes, at most 820 in four
// voices; 96 moved by octaves with their phrases, 3 folded alone); rate byte 0x11 (121.375 beats per minute), division 18907, tempo
// 494833 us per quarter note; the song's 3 tempo changes kept; 182.4 s".
[[nodiscard]] std::string ArrangementSummary(const Arrangement& arrangement);

}  // namespace orvanex
