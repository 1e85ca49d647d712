/*
 * Checks how song information becomes a "CNTI" payload: five code bytes, then tagged text fields
 * such as "VN:V,", each closed by a comma. Most tests fill a SongInfo, pass it to
 * BuildFromSongInfo and compare the bytes written; the last three write a chunk that was never
 * built or read one from a buffer.
 */
#include "velm/ContentsInfoChunk.h"

#include <gtest/gtest.h>

#include "base/ErrorCodes.h"
#include "songinfo/InfoText.h"
#include "songinfo/SongInfo.h"
#include "tests/support/VelmAssembler.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::ChunkBytes;
using test::Hex;
using test::ToHex;

// Uses WritePayload instead of Write, so the result has no identifier or size field. The build has
// to come first, since it fills what is written.
std::string Payload(const SongInfo& info) {
  ContentsInfoChunk chunk;
  chunk.BuildFromSongInfo(info);
  ByteBuffer out;
  chunk.WritePayload(out);
  return ToHex(out);
}

TEST(ContentsInfoChunkTest, TitleAndVendorGive38Bytes) {
  SongInfo info;
  SongTextBlock block;
  block.SetTitle("Song");
  info.SetTextBlock(block);
  info.SetVendor("V");
  info.SetCopyStatus(0x01);
  // 5 code bytes, then 33 characters: ST:Song, (8) VN:V, (5) and the two
  // stamped fields A0:R512␣␣, and A2:R512␣␣, (10 each).
  EXPECT_EQ(Payload(info), ToHex(Hex(R"(00 00 00 01 00 "ST:Song,VN:V,A0:R512  ,A2:R512  ,")")));
}

TEST(ContentsInfoChunkTest, EmptyRecordGives25Bytes) {
  const SongInfo info;
  // 5 codes + 2 x 10 characters = 25. Empty texts lose their tag as well, while A0 and A2 are
  // written even when unset, as "R512" and two blanks.
  EXPECT_EQ(Payload(info), ToHex(Hex(R"(00 00 00 00 00 "A0:R512  ,A2:R512  ,")")));
}

TEST(ContentsInfoChunkTest, FieldsInTagOrderWhateverTheOrderTheyWereSet) {
  SongInfo info;
  // From here to the title the texts are set in exactly the reverse of the written order, so
  // output that followed the calls would fail.
  info.SetUpdatedDate("u");
  info.SetCreatedDate("d");
  info.SetCopyright("c");
  info.SetCategory("g");
  info.SetCarrier("n");
  info.SetVendor("v");
  SongTextBlock block;
  block.SetArtist("an");
  block.SetArranger("aw");
  block.SetLyricist("ww");
  block.SetComposer("sw");
  block.SetTitle("st");
  block.SetText(SongTextBlock::kExtra, "never written");
  info.SetTextBlock(block);
  // Indexes 0 and 2 supply the A0 and A2 fields, in place of the default "R512" and two blanks.
  info.SetAuxText(2, "R512XY");
  info.SetAuxText(1, "A1 is never written");
  info.SetAuxText(0, "R512AB");
  info.SetContentsClass(0x07);
  info.SetContentsType(0x10);
  info.SetContentsCode(0x09);
  info.SetCopyStatus(0x03);
  // Codes: class, type, code, copy status, copy count (always 0).
  EXPECT_EQ(Payload(info), ToHex(Hex(R"(07 10 09 03 00
      "ST:st,SW:sw,WW:ww,AW:aw,AN:an,VN:v,CN:n,CA:g,CR:c,CD:d,UD:u,A0:R512AB,A2:R512XY,")")));
}

TEST(ContentsInfoChunkTest, EscapedCommasAndBackslashesAreCopiedAsHeld) {
  SongInfo info;
  SongTextBlock block;
  // Escaping happens before the text is stored. If the build escaped again, a\,b would come out as
  // a\\\,b.
  block.SetTitle(EscapeInfoText("a,b"));
  info.SetTextBlock(block);
  info.SetCopyright(EscapeInfoText(R"(C:\x,)"));
  // a,b -> a\,b ; C:\x, -> C:\\x\, ; each field still ends in one bare comma.
  EXPECT_EQ(Payload(info), ToHex(Hex(R"(00 00 00 00 00 "ST:a\,b,CR:C:\\x\,,A0:R512  ,A2:R512  ,")")));
}

TEST(ContentsInfoChunkTest, LastBuildWins) {
  SongInfo info;
  info.SetVendor("first");
  ContentsInfoChunk chunk;
  chunk.BuildFromSongInfo(info);
  // An emptied vendor must drop its whole field; a build that added to the earlier option data
  // would still show "VN:first,".
  info.SetVendor("");
  chunk.BuildFromSongInfo(info);
  ByteBuffer out;
  chunk.Write(out);
  EXPECT_EQ(ToHex(out), ToHex(ChunkBytes("CNTI", Hex(R"(00 00 00 00 00 "A0:R512  ,A2:R512  ,")"))));
}

TEST(ContentsInfoChunkTest, FreshChunkHasCopyStatusFF) {
  ContentsInfoChunk chunk;
  ByteBuffer out;
  chunk.Write(out);
  // FF lasts only until a build, which copies the status from the SongInfo: an empty record gives
  // 00.
  EXPECT_EQ(ToHex(out), ToHex(ChunkBytes("CNTI", Hex("00 00 00 FF 00"))));
}

TEST(ContentsInfoChunkTest, ReadTakesTheCodesThenTheOptionData) {
  const Bytes bytes = ChunkBytes("CNTI", Hex(R"(01 02 03 04 05 "VN:V,")"));
  ByteBuffer in;
  in.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  in.Rewind();
  ContentsInfoChunk chunk;
  // The payload is 10 bytes: five go to the codes and the other five, "VN:V,", to OptionData.
  chunk.Read(in);
  EXPECT_EQ(chunk.ContentsClass, 1);
  EXPECT_EQ(chunk.ContentsType, 2);
  EXPECT_EQ(chunk.ContentsCode, 3);
  EXPECT_EQ(chunk.CopyStatus, 4);
  EXPECT_EQ(chunk.CopyCount, 5);
  EXPECT_EQ(ToHex(chunk.OptionData), ToHex(Hex(R"("VN:V,")")));
  ByteBuffer out;
  chunk.Write(out);
  // Written without a build, so the copy count of 5 survives; a build would set it to 0.
  EXPECT_EQ(ToHex(out), ToHex(bytes));
}

TEST(ContentsInfoChunkTest, PayloadShorterThanTheCodesThrowsReadPastEnd) {
  // The chunk is whole, with a size field of 4 and four bytes behind it. What fails is reading the
  // fifth code from inside the payload.
  const Bytes bytes = ChunkBytes("CNTI", Hex("01 02 03 04"));
  ByteBuffer in;
  in.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  in.Rewind();
  ContentsInfoChunk chunk;
  EXPECT_EQ(test::ThrownCode([&] { chunk.Read(in); }), Code(ConversionFailure::kReadPastEnd));
}

}  // namespace
}  // namespace orvanex
