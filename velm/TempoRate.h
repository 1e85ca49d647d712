#pragma once

#include <cstdint>

namespace orvanex {

// The rate byte for a tempo in beats per minute: F = round(8739 / (tempo * 4))
// divided in single precision; the byte is (F mod 256) - 1, kept to 8 bits.
// Tempo 120 gives 0x11. The tempo is never 0.
[[nodiscard]] std::uint8_t TempoRate(std::uint16_t tempo);

}  // namespace orvanex
