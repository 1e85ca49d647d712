/*
 * Pins down the generic chunk's layout in both directions: four identifier bytes, a big-endian
 * 32-bit payload size, then the payload. Writing tests fill a ByteBuffer and compare it as hex
 * text. Reading tests fill a buffer, rewind it so the cursor stands on the identifier, then
 * construct a Chunk from it or call Read. Two subclasses override one virtual method each, to
 * observe what Write and Read do with them.
 */
#include "velm/Chunk.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "base/ErrorCodes.h"
#include "tests/support/VelmAssembler.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::Hex;
using test::ToHex;

// The block goes to SetPayload, which takes ownership of it. `b` must not be empty: malloc(0) may
// return null, which memcpy does not accept.
std::uint8_t* MallocCopy(const Bytes& b) {
  auto* block = static_cast<std::uint8_t*>(std::malloc(b.size()));
  std::memcpy(block, b.data(), b.size());
  return block;
}

// Writes five field bytes while its payloadSize stays 0.
class FiveByteChunk : public Chunk {
 public:
  FiveByteChunk() : Chunk(ChunkId("Test")) {}
  void WritePayload(ByteBuffer& out) const override { out.Write("ABCDE", 5); }
};

// Counts TakePayload calls, to show Read goes through the virtual slot.
class CountingChunk : public Chunk {
 public:
  CountingChunk() : Chunk(0) {}
  void TakePayload(ByteBuffer& buffer) override {
    ++takes;
    // The base version still has to store the payload, which the test inspects afterwards.
    Chunk::TakePayload(buffer);
  }
  int takes = 0;
};

TEST(ChunkTest, IdentifierIsFirstCharacterMostSignificant) {
  static_assert(ChunkId("MMMD") == 0x4D4D4D44);
  static_assert(ChunkId("Mtsu") == 0x4D747375);
}

TEST(ChunkTest, EmptyChunkIsItsHeaderAlone) {
  Chunk chunk(ChunkId("Mtsu"));
  ByteBuffer out;
  chunk.Write(out);
  EXPECT_EQ(ToHex(out), "4D 74 73 75 00 00 00 00");
  EXPECT_EQ(out.Position(), 8);
}

TEST(ChunkTest, SizeIsWhatThePayloadWriterProduced) {
  FiveByteChunk chunk;
  ByteBuffer out;
  out.Write("xy", 2);  // written after existing bytes: the patch is relative
  chunk.Write(out);
  // The size field sits at offset 6, after "xy" and the identifier. A patch at absolute offset 4
  // would overwrite the "st" of "Test" instead.
  EXPECT_EQ(ToHex(out), ToHex(Hex(R"("xy" "Test" 00 00 00 05 "ABCDE")")));
  EXPECT_EQ(out.Position(), 15);
}

TEST(ChunkTest, PayloadOfEveryShortLengthSurvivesWriteAndRead) {
  for (const char* text : {"", "A", "AB", "ABC", "ABCD", "ABCDE"}) {
    const Bytes bytes(text, text + std::strlen(text));
    Chunk chunk(ChunkId("Mtsq"));
    // The empty text leaves the payload unset, which has to read back as size 0.
    if (!bytes.empty()) chunk.SetPayload(MallocCopy(bytes), static_cast<std::uint32_t>(bytes.size()));
    ByteBuffer out;
    chunk.Write(out);
    out.Rewind();
    Chunk copy(out);
    EXPECT_EQ(copy.Id(), ChunkId("Mtsq")) << text;
    ASSERT_EQ(copy.PayloadSize(), bytes.size()) << text;
    EXPECT_EQ(Bytes(copy.Payload(), copy.Payload() + copy.PayloadSize()), bytes) << text;
    // Holds for odd lengths too, so no padding byte follows a payload.
    EXPECT_TRUE(out.AtEnd()) << text;
  }
}

TEST(ChunkTest, ReadReplacesIdentifierAndPayloadThroughTakePayload) {
  Bytes file = Hex(R"("MspI" 00 00 00 03 01 02 03 "rest")");
  ByteBuffer in;
  in.Write(file.data(), static_cast<std::int64_t>(file.size()));
  in.Rewind();
  CountingChunk chunk;
  chunk.SetPayload(MallocCopy(Hex("AA BB")), 2);
  chunk.Read(in);
  EXPECT_EQ(chunk.takes, 1);
  EXPECT_EQ(chunk.Id(), ChunkId("MspI"));
  EXPECT_EQ(ToHex(chunk.Payload(), chunk.PayloadSize()), "01 02 03");
  // 4 identifier + 4 size + 3 payload bytes = 11; "rest" stays unread for whatever comes next.
  EXPECT_EQ(in.Position(), 11);
}

struct TruncatedCase {
  const char* name;
  const char* bytes;
};

// A declared size past the end throws -48 before any allocation; a size of
// 0xFFFFFFFF must not try to allocate four gigabytes.
const TruncatedCase kTruncated[] = {
    {"HugeSize", "4D 74 73 71 FF FF FF FF 00"},
    {"OneShort", "4D 74 73 71 00 00 00 04 01 02 03"},
    {"NoSize", "4D 74 73 71 00 00"},
    {"Nothing", ""},
};

TEST(ChunkTest, SizePastTheEndThrowsReadPastEnd) {
  for (const TruncatedCase& c : kTruncated) {
    const Bytes bytes = Hex(c.bytes);
    ByteBuffer in;
    in.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    in.Rewind();
    EXPECT_EQ(test::ThrownCode([&] { Chunk chunk(in); }), Code(ConversionFailure::kReadPastEnd)) << c.name;
    // A failed read leaves the cursor at the end, even for HugeSize, where one payload byte was
    // there to read.
    EXPECT_TRUE(in.AtEnd()) << c.name;

    in.Rewind();
    Chunk chunk(ChunkId("Keep"));
    EXPECT_EQ(test::ThrownCode([&] { chunk.Read(in); }), Code(ConversionFailure::kReadPastEnd)) << c.name;
    // Three of the inputs hold a complete "Mtsq" identifier, yet the chunk keeps its own: a failed
    // Read must not leave it half replaced.
    EXPECT_EQ(chunk.Id(), ChunkId("Keep")) << c.name;
  }
}

TEST(ChunkTest, SetPayloadReleasesTheOldBlock) {
  Chunk chunk(ChunkId("Mtsq"));
  chunk.SetPayload(MallocCopy(Hex("01 02")), 2);
  chunk.SetPayload(MallocCopy(Hex("03")), 1);  // the leak checker sees the first block freed
  ByteBuffer out;
  chunk.Write(out);
  EXPECT_EQ(ToHex(out), "4D 74 73 71 00 00 00 01 03");
}

}  // namespace
}  // namespace orvanex
