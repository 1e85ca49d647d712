#pragma once

#include <cstddef>
#include <cstdint>

// The 128 built-in voice records (32 bytes each, program order). Shared by
// the generator's voice libraries and the QB-1 check's default voices.
namespace orvanex {

inline constexpr std::size_t kVoiceRecordSize = 32;
inline constexpr std::size_t kVoiceCount = 128;
inline constexpr std::size_t kVoiceTableSize = kVoiceRecordSize * kVoiceCount;
// Offset of the twelve voice bytes; the window flags byte follows them.
inline constexpr std::size_t kVoiceBytesOffset = 19;

extern const std::uint8_t kVoiceTable[kVoiceTableSize];

// The window flags of a program's voice (bank 0): bit 4 + w set when QB-1
// window w is allowed, bits 1-0 the preferred window.
[[nodiscard]] inline std::uint8_t VoiceWindowFlags(std::uint8_t program) {
  return kVoiceTable[(program & 0x7Fu) * kVoiceRecordSize + kVoiceBytesOffset + 12];
}

}  // namespace orvanex
