#pragma once

#include <array>
#include <cstdint>

// The time bases of a score track: the code byte of the track header and
// the milliseconds of one time unit it stands for. Codes 4 to 15 and 20 to
// 31 are not in use.
namespace orvanex {

struct TimeBaseEntry {
  std::uint8_t code;
  std::uint8_t milliseconds;
};

inline constexpr std::array<TimeBaseEntry, 8> kTimeBases = {{
    {0, 1},
    {1, 2},
    {2, 4},
    {3, 5},
    {16, 10},
    {17, 20},
    {18, 40},
    {19, 50},
}};

// The time unit of every file the converter writes (code 2), which a reader
// also takes for a track whose time-base code is not in use.
inline constexpr std::uint8_t kGeneratedUnitMs = 4;

// A track's milliseconds per unit as read (0: its code is not in use), or
// the generated unit in place of 0.
[[nodiscard]] constexpr int UnitMsOrGenerated(int unitMs) { return unitMs != 0 ? unitMs : kGeneratedUnitMs; }

// Milliseconds per unit of a time-base code; 0 for a code not in use.
[[nodiscard]] constexpr std::uint8_t TimeBaseMs(std::uint32_t code) {
  for (const TimeBaseEntry& entry : kTimeBases)
    if (entry.code == code) return entry.milliseconds;
  return 0;
}

// Time-base code of a time base in milliseconds; 2 (4 ms) for any value
// that has no code.
[[nodiscard]] constexpr std::uint8_t TimeBaseCode(std::uint32_t milliseconds) {
  for (const TimeBaseEntry& entry : kTimeBases)
    if (entry.milliseconds == milliseconds) return entry.code;
  return 2;
}

}  // namespace orvanex
