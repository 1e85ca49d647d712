/*
 * Maps a volume byte to its step through a table built at compile time, so that a lookup is one
 * bounds check and one index.
 */
#include "velm/SequenceDataVolume.h"

#include <array>

namespace orvanex {

namespace {

struct Step {
  std::uint8_t low;
  std::uint8_t high;
  std::uint8_t written;
};

// MIDI value ranges (inclusive) and the value written for them.
constexpr Step kSteps[] = {
    {125, 127, 127}, {120, 124, 122}, {115, 119, 116}, {110, 114, 112}, {105, 109, 107}, {101, 104, 102}, {96, 100, 98},
    {92, 95, 94},    {88, 91, 90},    {85, 87, 86},    {81, 84, 82},    {78, 80, 79},    {75, 77, 76},    {71, 74, 72},
    {68, 70, 69},    {66, 67, 66},    {63, 65, 64},    {60, 62, 61},    {58, 59, 58},    {55, 57, 56},    {53, 54, 54},
    {51, 52, 51},    {49, 50, 49},    {47, 48, 47},    {45, 46, 45},    {43, 44, 43},    {41, 42, 41},    {39, 40, 40},
    {38, 38, 38},    {36, 37, 36},    {35, 35, 35},    {33, 34, 33},    {32, 32, 32},    {30, 31, 31},    {0, 8, 8},
};

constexpr std::array<std::uint8_t, 128> BuildTable() {
  std::array<std::uint8_t, 128> table{};
  // The identity fill must come first: the ranges below overwrite it, and a value outside them
  // keeps its own number.
  for (int v = 0; v < 128; ++v) table[v] = static_cast<std::uint8_t>(v);  // 9-29 unchanged
  // Both ends of a range count, so 120 and 124 both become 122; an int counter also steps past 127
  // without trouble.
  for (const Step& s : kSteps)
    for (int v = s.low; v <= s.high; ++v) table[v] = s.written;
  return table;
}

constexpr std::array<std::uint8_t, 128> kTable = BuildTable();

}  // namespace

// The table has 128 entries, so the bound is tested before the index.
std::uint8_t VolumeTable(std::uint8_t value) { return value < 128 ? kTable[value] : 0; }

}  // namespace orvanex
