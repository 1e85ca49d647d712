/*
 * Exercises the score track chunk: its time base codes, the fixed order of its sub-chunks and the
 * constructor that reads it back. The payload is six header bytes, then "Mtsu", "MspI" if present,
 * and "Mtsq". Writing tests attach sub-chunks through setters that take ownership; reading tests
 * construct a track from a loaded buffer and mostly write it out again, so the bytes show what was
 * kept.
 */
#include "velm/ScoreTrackChunk.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "base/ErrorCodes.h"
#include "tests/support/VelmAssembler.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::ChunkBytes;
using test::Hex;
using test::ToHex;

// An empty payload skips SetPayload, and the chunk then writes a size of 0 with nothing after it.
std::unique_ptr<Chunk> RawChunk(const char (&id)[5], const Bytes& payload) {
  auto chunk = std::make_unique<Chunk>(ChunkId(id));
  if (!payload.empty()) {
    auto* block = static_cast<std::uint8_t*>(std::malloc(payload.size()));
    std::memcpy(block, payload.data(), payload.size());
    chunk->SetPayload(block, static_cast<std::uint32_t>(payload.size()));
  }
  return chunk;
}

// Write leaves the cursor behind the bytes, hence the rewind. Returning the caller's own buffer
// lets the call stand inside a constructor's argument list.
ByteBuffer& Load(ByteBuffer& buffer, const Bytes& bytes) {
  buffer.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  buffer.Rewind();
  return buffer;
}

struct CodeCase {
  const char* name;
  std::uint32_t ms;
  std::uint8_t code;
};

TEST(ScoreTrackChunkTest, TimeBaseCodes) {
  // 1, 2, 4 and 5 ms give 0 to 3, and ten times those values give 16 to 19. Anything else, 0
  // included, falls back to 2, the code for 4 ms.
  const CodeCase cases[] = {{"1ms", 1, 0},    {"2ms", 2, 1},    {"4ms", 4, 2},    {"5ms", 5, 3},
                            {"10ms", 10, 16}, {"20ms", 20, 17}, {"40ms", 40, 18}, {"50ms", 50, 19},
                            {"0ms", 0, 2},    {"3ms", 3, 2},    {"100ms", 100, 2}};
  for (const CodeCase& c : cases) EXPECT_EQ(TimeBaseCode(c.ms), c.code) << c.name;
}

TEST(ScoreTrackChunkTest, SubChunksInFixedOrderWhateverTheAttachOrder) {
  ScoreTrackChunk track(0, 0, 0, 2, 2, 0);
  track.SetSequenceData(RawChunk("Mtsq", Hex("00 00 00 00")));
  track.SetSeekPhraseInfo(RawChunk("MspI", Hex(R"("st:" 00 00 00 3D ",")")));
  track.SetSetupData(RawChunk("Mtsu", {}));
  ByteBuffer out;
  track.Write(out);
  // 6 header bytes + 8 (Mtsu) + 16 (MspI) + 12 (Mtsq) = 42 = 0x2A.
  EXPECT_EQ(ToHex(out), ToHex(Hex(R"("MTR" 00 00 00 00 2A
      00 00 02 02 00 00
      "Mtsu" 00 00 00 00
      "MspI" 00 00 00 08 "st:" 00 00 00 3D ","
      "Mtsq" 00 00 00 04 00 00 00 00)")));
}

TEST(ScoreTrackChunkTest, WithoutSeekPhraseInfoSetupIsFollowedBySequence) {
  // Distinct values show where each argument goes: 5 is the identifier's fourth byte, the next
  // four take one header byte each (16 is 10, 17 is 11), and 0xABCD fills the last two, high byte
  // first.
  ScoreTrackChunk track(5, 1, 2, 16, 17, 0xABCD);
  track.SetSetupData(RawChunk("Mtsu", {}));
  track.SetSequenceData(RawChunk("Mtsq", Hex("00 00 00 00")));
  track.SetSequenceData(RawChunk("Mtsq", Hex("01 00 00 00 00")));  // replaces the first
  ByteBuffer out;
  track.Write(out);
  EXPECT_EQ(track.TrackNumber(), 5);
  // With the second sequence in place the size is 6 + 8 + 13 = 27 = 0x1B.
  EXPECT_EQ(ToHex(out), ToHex(Hex(R"("MTR" 05 00 00 00 1B
      01 02 10 11 AB CD
      "Mtsu" 00 00 00 00
      "Mtsq" 00 00 00 05 01 00 00 00 00)")));
}

TEST(ScoreTrackChunkTest, ReadBackReproducesTheBytes) {
  const Bytes track = ChunkBytes("MTR\0", Hex(R"(00 00 02 02 00 00
      "Mtsu" 00 00 00 02 AA BB
      "MspI" 00 00 00 08 "sp:" 00 00 2C 2C ","
      "Mtsq" 00 00 00 04 00 00 00 00)"));
  ByteBuffer in;
  ScoreTrackChunk read(Load(in, track));
  EXPECT_TRUE(in.AtEnd());
  // Track number 0 adds nothing to the base identifier.
  EXPECT_EQ(read.Id(), kScoreTrackIdBase);
  ASSERT_NE(read.SeekPhraseInfo(), nullptr);
  ByteBuffer out;
  read.Write(out);
  EXPECT_EQ(ToHex(out), ToHex(track));
}

TEST(ScoreTrackChunkTest, ReadBackKeepsTheLastOfAKindAndDropsOthers) {
  const Bytes track = ChunkBytes("MTR\x01", Hex(R"(00 00 02 02 00 00
      "Mtsq" 00 00 00 01 01
      "Xtra" 00 00 00 01 77
      "Mtsu" 00 00 00 00
      "Mtsq" 00 00 00 01 02)"));
  ByteBuffer in;
  ScoreTrackChunk read(Load(in, track));
  ByteBuffer out;
  read.Write(out);
  // "Xtra" and the first "Mtsq" are gone, and "Mtsu" moves to the front although it was read after
  // a sequence: 6 + 8 + 9 = 23 = 0x17.
  EXPECT_EQ(ToHex(out), ToHex(Hex(R"("MTR" 01 00 00 00 17
      00 00 02 02 00 00
      "Mtsu" 00 00 00 00
      "Mtsq" 00 00 00 01 02)")));
}

TEST(ScoreTrackChunkTest, ReadBackOfAnotherFormatDropsEverySubChunk) {
  // The first header byte is 01 here, not 00. The six header bytes are still kept and written
  // back; only the sub-chunk disappears.
  const Bytes track = ChunkBytes("MTR\0", Hex(R"(01 00 02 02 00 00 "Mtsq" 00 00 00 01 01)"));
  ByteBuffer in;
  ScoreTrackChunk read(Load(in, track));
  EXPECT_EQ(read.SequenceData(), nullptr);
  ByteBuffer out;
  read.Write(out);
  EXPECT_EQ(ToHex(out), ToHex(ChunkBytes("MTR\0", Hex("01 00 02 02 00 00"))));
}

TEST(ScoreTrackChunkTest, SubChunkPastThePayloadThrowsReadPastEnd) {
  // The outer size is right in each case, so the limit that counts is the payload's end. The first
  // sub-chunk declares 9 bytes and has 1, the second breaks off inside its identifier, and the
  // third payload has 3 of the 6 header bytes.
  const Bytes cases[] = {
      ChunkBytes("MTR\0", Hex(R"(00 00 02 02 00 00 "Mtsq" 00 00 00 09 01)")),
      ChunkBytes("MTR\0", Hex(R"(00 00 02 02 00 00 "Mts")")),
      ChunkBytes("MTR\0", Hex("00 00 02")),
  };
  for (const Bytes& bytes : cases) {
    ByteBuffer in;
    // Loading stays outside the lambda, so the code caught below can come only from the
    // constructor.
    Load(in, bytes);
    EXPECT_EQ(test::ThrownCode([&] { ScoreTrackChunk read(in); }), Code(ConversionFailure::kReadPastEnd))
        << ToHex(bytes);
  }
}

}  // namespace
}  // namespace orvanex
