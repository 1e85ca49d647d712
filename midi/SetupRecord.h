#pragma once

#include <cstdint>

namespace orvanex {

// One voice slot of the setup record: which voice plays in slot n and its
// parameters. A bank of 255 marks an unused slot, whose other bytes are not
// set and never read.
struct VoiceSlotRecord {
  std::uint8_t slot;            // 0 to 7
  std::uint8_t bank;            // 255: unused
  std::uint8_t program;         // 255 in an unused slot
  std::uint8_t windowFlags;     // byte 31 of the voice-table record
  std::uint8_t voiceBytes[12];  // bytes 19 to 30 of the voice-table record
};

// The 184 bytes that event preparation fills and the file builder reads:
// the bank, program and volume in force before the first note for each MIDI
// channel, and up to eight voice slots.
struct SetupRecord {
  std::uint8_t bank[16];     // control change 0 before the first note; 255 when none (0 for channels 0-3)
  std::uint8_t program[16];  // program before the first note; 255 when none (0 for channels 0-3)
  std::uint8_t volume[16];   // control change 7 before the first note; 127 when none
  std::uint8_t reserved[8];  // 255 in every byte; not read by the builder
  VoiceSlotRecord slots[8];
};

static_assert(sizeof(VoiceSlotRecord) == 16);
static_assert(sizeof(SetupRecord) == 184);

}  // namespace orvanex
