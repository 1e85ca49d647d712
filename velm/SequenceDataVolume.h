#pragma once

#include <cstdint>

namespace orvanex {

// The written value of a MIDI channel volume (control change 7): the player's
// volume steps. 0-8 become 8, 9-29 stay, 30-127 fall onto the nearest step
// below; 128 and above are written as 0.
[[nodiscard]] std::uint8_t VolumeTable(std::uint8_t value);

}  // namespace orvanex
