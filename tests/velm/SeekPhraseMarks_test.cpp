/*
 * Checks that SeekPhraseMarks begins empty, keeps phrase marks in the order they were added, and
 * counts a lone start or stop position as a mark.
 */
#include "velm/SeekPhraseMarks.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

TEST(SeekPhraseMarks, StartsEmptyAndKeepsMarksInOrder) {
  SeekPhraseMarks marks;
  EXPECT_FALSE(marks.HasMarks());
  marks.AddPhraseMark('A', 61);
  marks.AddPhraseMark('\0', 70);
  ASSERT_EQ(marks.phraseMarks.size(), 2u);
  EXPECT_EQ(marks.phraseMarks[0].letter, 'A');
  EXPECT_EQ(marks.phraseMarks[0].start, 61u);
  EXPECT_EQ(marks.phraseMarks[1].letter, '\0');
  EXPECT_EQ(marks.phraseMarks[1].end, 0u);
  EXPECT_TRUE(marks.HasMarks());
}

TEST(SeekPhraseMarks, AStartOrStopPositionAloneNeedsTheChunk) {
  SeekPhraseMarks start;
  start.startPosition = 61;
  EXPECT_TRUE(start.HasMarks());
  SeekPhraseMarks stop;
  // Position 0 counts as set, so HasMarks has to test for presence, not for a nonzero value.
  stop.stopPosition = 0;
  EXPECT_TRUE(stop.HasMarks());
}

}  // namespace
}  // namespace orvanex
