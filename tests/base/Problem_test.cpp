/*
 * Checks how a problem's offset, words and optional file name are joined into one line.
 */
#include "base/Problem.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

TEST(Problem, IsWordedWithItsOffsetAndThenItsFile) {
  const Problem cut{18, "track chunk 1 of 3 claims 119 bytes; 18 follow"};
  EXPECT_EQ(ReasonOf(cut), "at byte 18: track chunk 1 of 3 claims 119 bytes; 18 follow");
  EXPECT_EQ(ProblemLine(cut), ReasonOf(cut));
  // The offset is 2 to the 40th less 1, so it must not be cut to 32 bits.
  const Problem named{0xFFFFFFFFFFull, "the checksum does not match", "song.vlm"};
  EXPECT_EQ(ProblemLine(named), "song.vlm: at byte 1099511627775: the checksum does not match");
  EXPECT_TRUE(Problem{}.Empty());
  EXPECT_FALSE(cut.Empty());
}

}  // namespace
}  // namespace orvanex
