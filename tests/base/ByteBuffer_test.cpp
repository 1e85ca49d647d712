/*
 * Pins how a ByteBuffer's block, size and cursor move together. Writes go in at the cursor,
 * replace what lies there and lengthen the block only by what passes its end, while Seek clamps to
 * the range from 0 to Size. Failures arrive as thrown int codes. A buffer may own its block, hand
 * it over with Detach, or view the caller's bytes through Wrap, and a view that has to grow moves
 * to a copy.
 */
#include "base/ByteBuffer.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "base/ErrorCodes.h"

namespace orvanex {
namespace {

std::vector<std::uint8_t> Bytes(const ByteBuffer& b) { return {b.Data(), b.Data() + b.Size()}; }

TEST(ByteBuffer, WritesBigEndianAndGrowsExactly) {
  ByteBuffer b;
  EXPECT_EQ(b.Data(), nullptr);
  b.WriteUInt32(0x4D4D4D44);
  EXPECT_EQ(Bytes(b), (std::vector<std::uint8_t>{0x4D, 0x4D, 0x4D, 0x44}));
  EXPECT_EQ(b.Size(), 4);
  EXPECT_EQ(b.Position(), 4);
  b.WriteUInt16(0x1234);
  b.WriteString("st:");
  EXPECT_EQ(Bytes(b), (std::vector<std::uint8_t>{0x4D, 0x4D, 0x4D, 0x44, 0x12, 0x34, 's', 't', ':'}));
  EXPECT_TRUE(b.AtEnd());
}

TEST(ByteBuffer, PatchesASizeInPlace) {
  ByteBuffer b;
  for (int i = 0; i < 12; ++i) b.WriteByte(0xAA);
  b.Seek(SeekOrigin::kBegin, 4);
  b.WriteUInt32(7);
  // The cursor goes from 4 to 8 with the write and to 12 with this seek, back at the end, so the
  // next write would append.
  b.Seek(SeekOrigin::kCurrent, 4);
  EXPECT_EQ(b.Size(), 12);
  EXPECT_EQ(b.Position(), 12);
  EXPECT_EQ(Bytes(b), (std::vector<std::uint8_t>{0xAA, 0xAA, 0xAA, 0xAA, 0, 0, 0, 7, 0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST(ByteBuffer, WriteInsideGrowsOnlyByTheOverhang) {
  ByteBuffer b;
  b.WriteUInt32(0x01020304);
  b.Seek(SeekOrigin::kBegin, 2);
  // Two of the four bytes replace 3 and 4, the other two pass the end, and the size goes from 4 to
  // 6.
  b.WriteUInt32(0x0A0B0C0D);
  EXPECT_EQ(Bytes(b), (std::vector<std::uint8_t>{1, 2, 0x0A, 0x0B, 0x0C, 0x0D}));
}

TEST(ByteBuffer, SeekClamps) {
  ByteBuffer b(10);
  EXPECT_EQ(b.Seek(SeekOrigin::kEnd, 0), 10);
  EXPECT_EQ(b.Seek(SeekOrigin::kBegin, -5), 0);
  EXPECT_EQ(b.Seek(SeekOrigin::kCurrent, 1000), 10);
  // From the end, the offset counts backwards: 10 - 3 = 7.
  EXPECT_EQ(b.Seek(SeekOrigin::kEnd, 3), 7);
  EXPECT_EQ(b.Seek(static_cast<SeekOrigin>(7), 1), 7);  // unknown origin keeps the cursor
  // Half the minimum can be added to the cursor's 7 without overflowing 64 bits, so the result is
  // plainly negative and clamps to 0.
  EXPECT_EQ(b.Seek(SeekOrigin::kCurrent, std::numeric_limits<std::int64_t>::min() / 2), 0);
  b.Rewind();
  EXPECT_EQ(b.Position(), 0);
}

TEST(ByteBuffer, ShortReadDeliversTheRestAndThrows) {
  std::uint8_t block[6] = {1, 2, 3, 4, 5, 6};
  ByteBuffer b;
  b.Wrap(block, 6, false);
  EXPECT_EQ(b.ReadUInt32(), 0x01020304u);
  // Four of the six bytes are read, so this read finds only two. It throws, yet leaves the cursor
  // at the end.
  try {
    (void)b.ReadUInt32();
    FAIL();
  } catch (int code) {
    EXPECT_EQ(code, Code(ConversionFailure::kReadPastEnd));
  }
  EXPECT_TRUE(b.AtEnd());

  b.Rewind();
  std::uint8_t out[8] = {};
  EXPECT_THROW(b.Read(out, 8), int);
  EXPECT_EQ(std::memcmp(out, block, 6), 0);
}

TEST(ByteBuffer, HugeOrNegativeCountsNeverPassTheCheck) {
  std::uint8_t block[4] = {};
  ByteBuffer b;
  b.Wrap(block, 4, false);
  std::uint8_t out[4];
  // A chunk size of 0x80000000 taken as a count must not turn negative.
  EXPECT_THROW(b.Read(out, std::int64_t{0x80000000}), int);
  // The failed read may have moved the cursor to the end; from the start, -1 can only be refused
  // for its sign.
  b.Rewind();
  EXPECT_THROW(b.Read(out, -1), int);
  EXPECT_THROW(b.Write(out, -1), int);
}

TEST(ByteBuffer, WriteThatWouldPassInt32Throws108) {
  ByteBuffer b;
  b.WriteByte(1);
  try {
    // One byte held plus the int32 maximum is too large. The source has nowhere near that many
    // bytes, so the size must be checked before anything is copied.
    b.Write(&b, std::numeric_limits<std::int32_t>::max());
    FAIL();
  } catch (int code) {
    EXPECT_EQ(code, Code(ConversionFailure::kNoMemory));
  }
  EXPECT_EQ(b.Size(), 1);
  EXPECT_EQ(b.Position(), 1);
}

TEST(ByteBuffer, DetachHandsTheBlockOver) {
  std::uint8_t* block;
  {
    ByteBuffer b;
    b.WriteString("abc");
    // The address is taken first because Data is null after Detach.
    block = b.Data();
    b.Detach();
    EXPECT_EQ(b.Data(), nullptr);
    EXPECT_EQ(b.Size(), 0);
  }
  EXPECT_EQ(std::memcmp(block, "abc", 3), 0);  // still alive: the caller's
  std::free(block);
}

TEST(ByteBuffer, AttachOwnsAndAViewGrowsIntoACopy) {
  ByteBuffer b;
  // The buffer takes this block over, so it must come from the malloc family, matching the
  // std::free used on a detached block.
  auto* block = static_cast<std::uint8_t*>(std::calloc(3, 1));
  b.Attach(block, 3);
  EXPECT_EQ(b.Size(), 3);
  std::uint8_t fixed[2] = {9, 8};
  ByteBuffer view;
  view.Wrap(fixed, 2, false);
  // A wrapped block starts with the cursor at 0, where the 7 would replace the 9.
  view.Seek(SeekOrigin::kEnd, 0);
  view.WriteByte(7);
  EXPECT_EQ(Bytes(view), (std::vector<std::uint8_t>{9, 8, 7}));
  EXPECT_EQ(fixed[1], 8);
}

// Reserve makes room without changing what the buffer holds: Size, cursor
// and bytes stay, the writes up to the room keep the block, and a view is
// copied into a block of its own (the caller's bytes untouched).
TEST(ByteBuffer, ReserveKeepsSizeCursorAndBytes) {
  ByteBuffer b;
  b.Write("abc", 3);
  b.Seek(SeekOrigin::kBegin, 1);
  b.Reserve(1000);
  EXPECT_EQ(b.Size(), 3);
  EXPECT_EQ(b.Position(), 1);
  const std::uint8_t* block = b.Data();
  // From cursor 1, 999 writes end at 1000, exactly the room reserved.
  for (int i = 0; i < 999; ++i) b.WriteByte('x');
  EXPECT_EQ(b.Data(), block);
  EXPECT_EQ(b.Size(), 1000);
  EXPECT_EQ(b.Data()[0], 'a');
  EXPECT_THROW(b.Reserve(std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1), int);

  std::uint8_t fixed[2] = {9, 8};
  ByteBuffer view;
  view.Wrap(fixed, 2, false);
  // Even room equal to the size makes a view take its own block.
  view.Reserve(2);
  EXPECT_NE(view.Data(), fixed);
  EXPECT_EQ(Bytes(view), (std::vector<std::uint8_t>{9, 8}));
  view.Data()[0] = 1;
  EXPECT_EQ(fixed[0], 9);
}

TEST(ByteBuffer, PeekDoesNotMove) {
  std::uint8_t block[2] = {0x42, 0x43};
  ByteBuffer b;
  b.Wrap(block, 2, false);
  EXPECT_EQ(b.PeekByte(), 0x42);
  EXPECT_EQ(b.Position(), 0);
  EXPECT_EQ(b.ReadUInt16(), 0x4243);
  EXPECT_THROW((void)b.PeekByte(), int);
}

}  // namespace
}  // namespace orvanex
