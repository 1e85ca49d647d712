#pragma once

#include <string>

namespace orvanex {

// The name of a MIDI key, C4 being key 60: "C4", "C#4", ..., "G9" for 127,
// "C-1" for 0.
[[nodiscard]] inline std::string KeyName(int key) {
  static constexpr const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  return std::string(kNames[key % 12]) + std::to_string(key / 12 - 1);
}

}  // namespace orvanex
