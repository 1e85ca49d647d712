/*
 * Compares the bytes a SeekPhraseInfoChunk writes, id and length included, with sequences
 * assembled by hand. Three tests fill a SeekPhraseMarks, build the chunk from it and turn its
 * output into hex text through Written. The last builds the chunk from a buffer instead and
 * expects the same bytes back.
 */
#include "velm/SeekPhraseInfoChunk.h"

#include <gtest/gtest.h>

#include "tests/support/VelmAssembler.h"

namespace orvanex {
namespace {

using test::Hex;
using test::ToHex;

std::string Written(const Chunk& chunk) {
  ByteBuffer out;
  chunk.Write(out);
  return ToHex(out);
}

TEST(SeekPhraseInfoChunkTest, StartAtPosition61) {
  // The start marker's duration at 58, its FF 00 at 59 and 60: position 61.
  SeekPhraseMarks marks;
  marks.startPosition = 61;
  SeekPhraseInfoChunk chunk(marks);
  EXPECT_EQ(Written(chunk), ToHex(Hex(R"("MspI" 00 00 00 08 "st:" 00 00 00 3D ",")")));
  EXPECT_EQ(chunk.StartPosition(), 61u);
  EXPECT_FALSE(chunk.StopPosition().has_value());
}

TEST(SeekPhraseInfoChunkTest, StartStopAndThreePhrasesGive52Bytes) {
  SeekPhraseMarks marks;
  marks.startPosition = 0x3D;
  marks.stopPosition = 0x012C;  // holds a comma byte: taken as data by a reader
  marks.AddPhraseMark('A', 0x40);
  marks.AddPhraseMark('B', 0x2C2C);
  marks.AddPhraseMark('A', 0x10000);
  marks.endPosition = 0x01020304;
  SeekPhraseInfoChunk chunk(marks);
  // 8 + 8 + 3 * 12 = 52 = 0x34; each mark ends where the next begins, the
  // last at the end position.
  EXPECT_EQ(Written(chunk), ToHex(Hex(R"("MspI" 00 00 00 34
      "st:" 00 00 00 3D ","
      "sp:" 00 00 01 2C ","
      "PA:" 00 00 00 40  00 00 2C 2C ","
      "PB:" 00 00 2C 2C  00 01 00 00 ","
      "PA:" 00 01 00 00  01 02 03 04 ",")")));
  // AddPhraseMark was given no end, so these values show that building the chunk fills in the
  // caller's own marks. That is why endPosition has to be set before the chunk is built.
  EXPECT_EQ(marks.phraseMarks[0].end, 0x2C2Cu);
  EXPECT_EQ(marks.phraseMarks[1].end, 0x10000u);
  EXPECT_EQ(marks.phraseMarks[2].end, 0x01020304u);
}

TEST(SeekPhraseInfoChunkTest, UnlabelledMarkHasLetterByteZero) {
  SeekPhraseMarks marks;
  marks.AddPhraseMark('\0', 70);
  marks.endPosition = 80;
  SeekPhraseInfoChunk chunk(marks);
  // Length 0C is 3 tag bytes, two 4-byte positions and the comma; the zero letter still takes its
  // byte.
  EXPECT_EQ(Written(chunk), ToHex(Hex(R"("MspI" 00 00 00 0C "P" 00 ":" 00 00 00 46 00 00 00 50 ",")")));
}

TEST(SeekPhraseInfoChunkTest, ReadBackKeepsTheRawBytes) {
  const auto bytes = Hex(R"("MspI" 00 00 00 08 "sp:" 00 00 00 3E ",")");
  ByteBuffer in;
  in.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  in.Rewind();
  SeekPhraseInfoChunk chunk(in);
  EXPECT_EQ(Written(chunk), ToHex(bytes));
}

}  // namespace
}  // namespace orvanex
