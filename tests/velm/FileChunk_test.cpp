/*
 * Compares whole files written by FileChunk with bytes that the test helpers assemble on their
 * own: the "MMMD" header, the contents information, the tracks in list order and the closing
 * CRC-16. Tracks are handed over with AddTrack, then WriteFile appends the file to a ByteBuffer.
 */
#include "velm/FileChunk.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "tests/support/VelmAssembler.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::Cat;
using test::ChunkBytes;
using test::FileBytes;
using test::Hex;
using test::ToHex;

// A track whose sequence data is the given bytes, with empty setup data.
std::unique_ptr<ScoreTrackChunk> Track(std::uint8_t number, const Bytes& sequence) {
  // These values give the header bytes 00 00 02 02 00 00 that TrackBytes expects; the last
  // argument fills two of them.
  auto track = std::make_unique<ScoreTrackChunk>(number, 0, 0, 2, 2, 0);
  track->SetSetupData(std::make_unique<Chunk>(ChunkId("Mtsu")));
  auto data = std::make_unique<Chunk>(ChunkId("Mtsq"));
  // SetPayload takes this block over, so it comes from malloc. `sequence` must hold at least one
  // byte.
  auto* block = static_cast<std::uint8_t*>(std::malloc(sequence.size()));
  std::memcpy(block, sequence.data(), sequence.size());
  data->SetPayload(block, static_cast<std::uint32_t>(sequence.size()));
  track->SetSequenceData(std::move(data));
  return track;
}

// The expected form of what Track builds. The track number is the identifier's fourth character,
// so track 1 is "MTR\x01".
Bytes TrackBytes(const char (&id)[5], const Bytes& sequence) {
  return ChunkBytes(id, Cat({Hex("00 00 02 02 00 00"), ChunkBytes("Mtsu", {}), ChunkBytes("Mtsq", sequence)}));
}

// A fresh contents-information chunk: codes 00 00 00 FF 00, no option data.
const Bytes kFreshContents = ChunkBytes("CNTI", Hex("00 00 00 FF 00"));

TEST(FileChunkTest, WrittenAtACursorThatIsNotZero) {
  FileChunk file;
  file.AddTrack(Track(0, Hex("00 00 00 00")));
  ByteBuffer out;
  out.Write("abc", 3);
  file.WriteFile(out);
  // FileBytes computes its size and checksum from "MMMD" on, so the match fails if WriteFile
  // counts "abc" in either.
  const Bytes expected =
      Cat({Hex(R"("abc")"), FileBytes(Cat({kFreshContents, TrackBytes("MTR\0", Hex("00 00 00 00"))}))});
  EXPECT_EQ(ToHex(out), ToHex(expected));
  // Past "abc", index 7 is the low byte of the big-endian size field.
  EXPECT_EQ(out.Position(), out.Size());
  // 13 (CNTI) + 34 (MTR) + 2 = 49: the size field counts the checksum.
  EXPECT_EQ(out.Data()[3 + 7], 49);
}

TEST(FileChunkTest, WritingTwiceGivesTheSameBytes) {
  FileChunk file;
  file.AddTrack(Track(0, Hex("01 02")));
  ByteBuffer first;
  ByteBuffer second;
  file.WriteFile(first);
  // The second write has to find the tracks still in place and start its size and checksum afresh.
  file.WriteFile(second);
  EXPECT_EQ(ToHex(first), ToHex(second));
}

TEST(FileChunkTest, AddTrackReplacesATrackOfTheSameIdentifier) {
  FileChunk file;
  file.AddTrack(Track(0, Hex("0A")));
  file.AddTrack(Track(1, Hex("1A")));
  file.AddTrack(Track(0, Hex("0B")));  // deletes the first track 0, goes to the end
  ASSERT_EQ(file.Tracks().Count(), 2);
  ByteBuffer out;
  file.WriteFile(out);
  EXPECT_EQ(ToHex(out),
            ToHex(FileBytes(Cat({kFreshContents, TrackBytes("MTR\x01", Hex("1A")), TrackBytes("MTR\0", Hex("0B"))}))));
}

TEST(FileChunkTest, FileWithoutTracksHoldsTheContentsInformationAlone) {
  FileChunk file;
  ByteBuffer out;
  file.WriteFile(out);
  // The size field is 13 + 2 = 15, the contents chunk and the checksum.
  EXPECT_EQ(ToHex(out), ToHex(FileBytes(kFreshContents)));
}

}  // namespace
}  // namespace orvanex
