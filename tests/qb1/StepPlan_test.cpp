#include "qb1/StepPlan.h"

#include <gtest/gtest.h>

#include "qb1/QbTables.h"

namespace orvanex {
namespace {

// FNV-1a over step, gate and flag of all 26 x 50 entries, row by row,
// computed outside the repository from the plan's published rows.
TEST(StepPlan, DigestOfTheWholeTable) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const auto& row : StepPlan) {
    for (const StepPlanEntry& e : row) {
      for (std::uint8_t v : {e.step, e.gate, e.flag}) h = (h ^ v) * 0x100000001b3ULL;
    }
  }
  EXPECT_EQ(h, 0xef7c0c4d80d39977ULL);
}

TEST(StepPlan, SpelledOutEntries) {
  struct Case {
    const char* name;
    int row, column;
    StepPlanEntry expected;
  };
  const Case cases[] = {
      {"row 0 first", 0, 0, {0, 0, 0}},    {"row 0 B00", 0, 15, {11, 0, 0}},    {"row 0 last", 0, 49, {11, 7, 1}},
      {"row 5 fill", 5, 49, {5, 7, 1}},    {"row 11 as 10", 11, 11, {8, 6, 2}}, {"row 17 as 13", 17, 25, {13, 7, 1}},
      {"row 23 as 20", 23, 17, {7, 7, 1}}, {"row 24 F60", 24, 47, {15, 6, 0}},  {"row 25 first", 25, 0, {10, 0, 1}},
      {"row 25 last", 25, 49, {15, 7, 1}},
  };
  for (const Case& c : cases) {
    const StepPlanEntry& e = StepPlan[c.row][c.column];
    EXPECT_EQ(e.step, c.expected.step) << c.name;
    EXPECT_EQ(e.gate, c.expected.gate) << c.name;
    EXPECT_EQ(e.flag, c.expected.flag) << c.name;
  }
}

// Every row from 1 on moves forward and never past the target: this is what
// ends the advance loop.
TEST(StepPlan, RowsFromOneStepForwardAtMostTheUnitsLeft) {
  for (int row = 1; row < kStepPlanRows; ++row) {
    for (const StepPlanEntry& e : StepPlan[row]) {
      const int length = kQbStepLengths[e.step];
      EXPECT_GT(length, 0) << row;
      EXPECT_LE(length, row == 25 ? 50 : 2 * row) << row;
      EXPECT_NE(e.step, 2);  // codes 2 and 6 are never chosen
      EXPECT_NE(e.step, 6);
    }
  }
}

}  // namespace
}  // namespace orvanex
