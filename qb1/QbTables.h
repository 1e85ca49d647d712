#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "velm/TimeBase.h"
#include "velm/VoiceTableData.h"

// Fixed tables of the QB-1 conversion.
namespace orvanex {

// Milliseconds per tick by time-base code 0 to 31; 0 marks an invalid code.
inline constexpr std::array<std::uint8_t, 32> kQbTimeBaseUnits = [] {
  std::array<std::uint8_t, 32> units{};
  for (std::uint32_t code = 0; code < units.size(); ++code) units[code] = TimeBaseMs(code);
  return units;
}();

// Attenuation (0 to 63) by channel volume 0 to 127, one row per 16 volumes.
inline constexpr std::array<std::uint8_t, 128> kQbAttenuation = {
    63, 63, 63, 63, 63, 63, 63, 63, 63, 61, 58, 56, 54, 52, 51, 49,  //   0-15
    48, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 33,  //  16-31
    32, 31, 31, 30, 29, 29, 28, 27, 27, 26, 26, 25, 25, 24, 24, 23,  //  32-47
    23, 22, 22, 21, 21, 20, 20, 19, 19, 19, 18, 18, 17, 17, 17, 16,  //  48-63
    16, 16, 15, 15, 14, 14, 14, 13, 13, 13, 13, 12, 12, 12, 11, 11,  //  64-79
    11, 10, 10, 10, 10, 9,  9,  9,  8,  8,  8,  8,  7,  7,  7,  7,   //  80-95
    6,  6,  6,  6,  6,  5,  5,  5,  5,  4,  4,  4,  4,  4,  3,  3,   //  96-111
    3,  3,  3,  2,  2,  2,  2,  2,  1,  1,  1,  1,  1,  0,  0,  0,   // 112-127
};

// Step length in QB-1 units by step code 0 to 15 (codes 2 and 6 are never
// chosen by the plan).
inline constexpr std::array<std::uint8_t, 16> kQbStepLengths = {0, 2, 3, 4, 6, 8, 9, 12, 18, 24, 48, 0, 16, 24, 36, 48};

// Gate length in QB-1 units by gate code; the row depends on the step code
// of the same event (short steps: row 0, codes 11 and up: row 1).
inline constexpr std::array<std::array<std::uint8_t, 8>, 2> kQbGateLengths = {{
    {1, 2, 3, 5, 7, 8, 11, 17},
    {15, 23, 29, 32, 35, 41, 47, 56},
}};

[[nodiscard]] constexpr std::uint8_t QbGateLength(std::uint8_t gateCode, std::uint8_t stepCode) {
  return kQbGateLengths[stepCode >= 11 ? 1 : 0][gateCode & 7];
}

// Note code by semitone 0 to 11 above the window's lowest key.
inline constexpr std::array<std::uint8_t, 12> kQbNoteCodes = {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15};

// A QB-1 voice record (QbVoiceRecord): voice bytes 0-7, window settings of
// windows 0 to 3 at 8-11, window flags at 12 (bit 4 + w: window w allowed;
// bits 1-0: preferred window).
inline constexpr std::size_t kQbVoiceRecordSize = 13;
inline constexpr std::size_t kQbWindowSettings = 8;
inline constexpr std::size_t kQbWindowFlags = 12;

// Read-only view of records that lie at a fixed stride inside a larger table.
struct StridedRecords {
  const std::uint8_t* first;
  std::size_t stride;
  std::size_t count;
  [[nodiscard]] const std::uint8_t* operator[](std::size_t i) const { return first + i * stride; }
};

// The default QB-1 voices: record p is bytes 19 to 31 of voice-table record
// p (twelve voice bytes, then the window flags), read in place.
inline const StridedRecords DefaultQbVoices{kVoiceTable + kVoiceBytesOffset, kVoiceRecordSize, kVoiceCount};

}  // namespace orvanex
