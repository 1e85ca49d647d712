#pragma once

#include <cstdint>
#include <string>

#include "base/ByteBuffer.h"

namespace orvanex {

// One voice of a library, 33 bytes:
//   0-13  name, ASCII, NUL-padded
//   14-16 three zero bytes (table bytes 16 to 18)
//   17-19 not filled by loading (kept 0)
//   20-31 the twelve voice bytes
//   32    the window flags byte
struct VoiceEntry {
  std::uint8_t name[14];
  std::uint8_t zero[3];
  std::uint8_t unused[3];
  std::uint8_t voiceBytes[12];
  std::uint8_t windowFlags;
};
static_assert(sizeof(VoiceEntry) == 33);

// A bank byte and 128 voices indexed by program number.
struct VoiceLibrary {
  std::uint8_t bank = 0;
  VoiceEntry entries[128] = {};
};

// Reads 128 records of 32 bytes from the cursor of `table`:
// bank, program p, 17 bytes (name and zeros), 12 voice bytes, flags, all
// into entry p. The record's program byte picks the entry, not its position;
// a record whose program is 128 or above has no entry and is skipped.
// A table shorter than 4096 bytes raises -48.
void LoadVoiceLibrary(VoiceLibrary& library, ByteBuffer& table);

// The first library serves bank 0, the second every other bank; a program
// outside 0 to 127 selects entry 0.
[[nodiscard]] const VoiceEntry& FindVoice(const VoiceLibrary& bankZero, const VoiceLibrary& otherBanks, int bank,
                                          int program);

// A voice's name as shown: its 14 name bytes up to the first NUL, without
// trailing spaces.
[[nodiscard]] std::string VoiceNameOf(const VoiceEntry& voice);

}  // namespace orvanex
