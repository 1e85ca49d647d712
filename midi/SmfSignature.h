#pragma once

// The "is this a Standard MIDI File?" test that the front ends ask before
// choosing a reader: the bytes begin with the header chunk's id "MThd".

#include <cstddef>
#include <cstdint>

namespace orvanex {

[[nodiscard]] inline bool LooksLikeSmf(const std::uint8_t* data, std::size_t size) {
  return size >= 4 && data[0] == 'M' && data[1] == 'T' && data[2] == 'h' && data[3] == 'd';
}

}  // namespace orvanex
