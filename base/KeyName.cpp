/*
 * Builds a key's name from its remainder and octave: 61 gives "C#" and 61 / 12 - 1 = 4.
 */
#include "base/KeyName.h"

namespace orvanex {

std::string KeyName(int key) {
  static constexpr const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  return std::string(kNames[key % 12]) + std::to_string(key / 12 - 1);
}

}  // namespace orvanex
