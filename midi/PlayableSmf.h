#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvanex {

// Whether a Standard MIDI File can be played whole: the header and every
// track chunk lie within the bytes, every delta time and length has at
// most four bytes, every event lies within its track, every track ends
// with End of Track, and the header's track count is met. The synthesiser's
// own reader plays what it can of a file it cannot read and reports
// success; a file that fails here is refused instead, `reason` saying
// where ("at byte 37: a delta time of more than four bytes").
[[nodiscard]] bool PlayableSmf(const std::vector<std::uint8_t>& smf, std::string* reason);

}  // namespace orvanex
