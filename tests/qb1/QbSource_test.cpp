#include "qb1/QbSource.h"

#include <gtest/gtest.h>

#include "qb1/QbTables.h"

namespace orvanex {
namespace {

TEST(MemorySource, ReadReachingPastTheEndDeliversWhatIsLeft) {
  const std::uint8_t data[5] = {1, 2, 3, 4, 5};
  MemorySource source;
  source.Open(data, 5);
  std::uint8_t buffer[8] = {};
  std::uint32_t n = 99;
  ASSERT_TRUE(source.Seek(3));
  EXPECT_TRUE(source.Read(buffer, 8, n));
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(buffer[1], 5);
  EXPECT_FALSE(source.Read(buffer, 1, n));  // nothing left
  EXPECT_EQ(n, 0u);
}

TEST(MemorySource, SeekBeyondTheEndSucceedsAndTheNextReadFails) {
  const std::uint8_t data[2] = {7, 8};
  MemorySource source;
  source.Open(data, 2);
  std::uint8_t b = 0;
  std::uint32_t n = 0;
  EXPECT_TRUE(source.Seek(0x1'0000'0001ull));  // past the 32-bit range: no wrap to position 1
  EXPECT_FALSE(source.Read(&b, 1, n));
  EXPECT_TRUE(source.Seek(1));
  EXPECT_TRUE(source.Read(&b, 1, n));
  EXPECT_EQ(b, 8);
}

TEST(MemorySource, OpenRewinds) {
  const std::uint8_t data[2] = {7, 8};
  MemorySource source;
  source.Open(data, 2);
  ASSERT_TRUE(source.Seek(2));
  source.Open(data, 2);
  std::uint8_t b = 0;
  std::uint32_t n = 0;
  EXPECT_TRUE(source.Read(&b, 1, n));
  EXPECT_EQ(b, 7);
}

// The converter's byte-by-byte path must answer exactly as a one-byte Read:
// before Open, inside, at the end, past it and past the 32-bit range.
TEST(MemorySource, ReadByteAnswersAsAOneByteRead) {
  const std::uint8_t data[3] = {0x11, 0x22, 0x33};
  MemorySource closed, whole;
  whole.Open(data, 3);
  MemorySource byRead = whole;
  for (const std::uint64_t position : {0ull, 1ull, 2ull, 3ull, 4ull, 0x1'0000'0000ull, 0x1'0000'0001ull}) {
    SCOPED_TRACE(position);
    ASSERT_TRUE(whole.Seek(position));
    ASSERT_TRUE(byRead.Seek(position));
    std::uint8_t a = 0xEE, b = 0xEE;
    std::uint32_t n = 0;
    const bool expected = byRead.Read(&b, 1, n) && n == 1;
    EXPECT_EQ(whole.ReadByte(a), expected);
    EXPECT_EQ(a, b);
    // Both moved alike: the next byte agrees too.
    EXPECT_EQ(whole.ReadByte(a), byRead.Read(&b, 1, n) && n == 1);
    EXPECT_EQ(a, b);
  }
  std::uint8_t b = 0xEE;
  EXPECT_FALSE(closed.ReadByte(b));
  EXPECT_EQ(b, 0xEE);
}

TEST(MemorySource, DefaultVoiceIsTheVoiceTableRecordInPlace) {
  MemorySource source;
  const std::uint8_t* record = nullptr;
  ASSERT_TRUE(source.GetDefaultVoice(119, 127, record));  // any bank below 128 selects the same record
  EXPECT_EQ(record, kVoiceTable + 119 * 32 + 19);
  EXPECT_EQ(record[12], 0x10);  // program 119: window 0 only
  EXPECT_FALSE(source.GetDefaultVoice(128, 0, record));
  EXPECT_FALSE(source.GetDefaultVoice(0, 128, record));
}

}  // namespace
}  // namespace orvanex
