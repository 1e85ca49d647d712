#pragma once

#include <cstring>

#include "midi/SetupRecord.h"

namespace orvanex::test {

// What preparation gives a song on channel 0 with the piano: banks and
// programs 0 on channels 0-3 (255 elsewhere), volumes 127, slot 0 the piano
// (bank 0, program 0, window flags F1, its twelve voice bytes from the voice
// table's first row), slots 1-7 unused.
inline SetupRecord PianoSetup() {
  SetupRecord setup;
  std::memset(&setup, 0xFF, sizeof setup);
  std::memset(setup.bank, 0, 4);
  std::memset(setup.program, 0, 4);
  std::memset(setup.volume, 127, sizeof setup.volume);
  for (std::uint8_t j = 0; j < 8; ++j) setup.slots[j].slot = j;
  // bank, program, window flags, then the twelve voice bytes
  const std::uint8_t piano[15] = {0x00, 0x00, 0xF1, 0x21, 0x7B, 0x8C, 0xA0, 0x31,
                                  0x57, 0x8C, 0x00, 0x00, 0x11, 0x22, 0x44};
  std::memcpy(&setup.slots[0].bank, piano, sizeof piano);
  return setup;
}

}  // namespace orvanex::test
