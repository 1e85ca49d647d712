/*
 * Checks that MemorySink fills a caller's area up to its capacity and refuses an oversized write
 * whole.
 */
#include "qb1/QbSink.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

TEST(MemorySink, WriteThatWouldPassTheCapacityWritesNothing) {
  std::uint8_t area[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  MemorySink sink;
  // One less than the array, so area[3] serves as a guard byte.
  sink.Open(area, 3);
  const std::uint8_t two[2] = {1, 2};
  EXPECT_TRUE(sink.Write(two, 2));
  EXPECT_FALSE(sink.Write(two, 2));  // 2 + 2 > 3
  EXPECT_EQ(sink.BytesWritten(), 2u);
  EXPECT_EQ(area[2], 0xEE);
  // The refused write left the count at 2, so this byte lands in area[2].
  EXPECT_TRUE(sink.Write(two, 1));  // exactly to the capacity
  EXPECT_EQ(sink.BytesWritten(), 3u);
  EXPECT_EQ(area[2], 1);
  EXPECT_EQ(area[3], 0xEE);
}

TEST(MemorySink, OpenStartsAtZero) {
  std::uint8_t area[2] = {};
  MemorySink sink;
  sink.Open(area, 2);
  const std::uint8_t one = 9;
  // Makes the count nonzero, so the zero below shows a reset.
  ASSERT_TRUE(sink.Write(&one, 1));
  sink.Open(area, 2);
  EXPECT_EQ(sink.BytesWritten(), 0u);
}

}  // namespace
}  // namespace orvanex
