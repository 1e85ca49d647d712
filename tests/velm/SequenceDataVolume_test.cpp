/*
 * Checks VolumeTable against a list of input and output pairs, mostly the two ends of each run of
 * inputs that share one result.
 */
#include "velm/SequenceDataVolume.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

TEST(VolumeTable, RangeEdgesMapToTheirSteps) {
  struct Case {
    int in;
    int out;
  };
  // Both ends of every range, plus the unchanged run and the values past 127.
  const Case cases[] = {
      {127, 127}, {125, 127}, {124, 122}, {120, 122}, {119, 116}, {115, 116}, {114, 112}, {110, 112}, {109, 107},
      {105, 107}, {104, 102}, {101, 102}, {100, 98},  {96, 98},   {95, 94},   {92, 94},   {91, 90},   {88, 90},
      {87, 86},   {85, 86},   {84, 82},   {81, 82},   {80, 79},   {78, 79},   {77, 76},   {75, 76},   {74, 72},
      {71, 72},   {70, 69},   {68, 69},   {67, 66},   {66, 66},   {65, 64},   {63, 64},   {62, 61},   {60, 61},
      {59, 58},   {58, 58},   {57, 56},   {55, 56},   {54, 54},   {53, 54},   {52, 51},   {51, 51},   {50, 49},
      {49, 49},   {48, 47},   {47, 47},   {46, 45},   {45, 45},   {44, 43},   {43, 43},   {42, 41},   {41, 41},
      {40, 40},   {39, 40},   {38, 38},   {37, 36},   {36, 36},   {35, 35},   {34, 33},   {33, 33},   {32, 32},
      {31, 31},   {30, 31},   {29, 29},   {20, 20},   {9, 9},     {8, 8},     {1, 8},     {0, 8},     {128, 0},
      {200, 0},   {255, 0},
  };
  // Keeping the input as an int makes a failure print a number, not a character.
  for (const Case& c : cases) EXPECT_EQ(VolumeTable(static_cast<std::uint8_t>(c.in)), c.out) << "value " << c.in;
}

}  // namespace
}  // namespace orvanex
