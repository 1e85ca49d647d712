/*
 * Tests the checking of signed files in three steps: the two characters derived from a CRC, the
 * offsets found by LocateVelmParts, and the separate verdicts of VerifyVelmFile. SignedFile makes
 * the good inputs, which are then checked as they are, damaged or rearranged. The verdicts
 * overlap: the checksum covers everything before it, A2 the tracks, and A0 the "CNTI" chunk
 * including A2's characters, so one bad byte can break several.
 */
#include "velm/FileVerifier.h"

#include <gtest/gtest.h>

#include "tests/support/VelmAssembler.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::Cat;
using test::ChunkBytes;
using test::FileBytes;
using test::Hex;
using test::SignedFile;

struct CheckCase {
  const char* name;
  std::uint16_t crc;
  const char* characters;
};

// In four-digit hex these are the second and the fourth digit of crc ^ mask. The first and third
// never reach the file.
TEST(FileVerifierTest, CheckCharactersAreBits8To11And0To3AfterTheMask) {
  // The mask is 0x3C5A.
  const CheckCase cases[] = {
      {"Zero", 0x0000, "CA"},    // 0x3C5A -> C, A
      {"AllSet", 0xFFFF, "35"},  // 0xC3A5 -> 3, 5
      {"Mixed", 0x1234, "EE"},   // 0x2E6E -> E, E
      {"MaskItself", 0x3C5A, "00"},
  };
  for (const CheckCase& c : cases) {
    const auto got = CheckCharacters(c.crc);
    EXPECT_EQ(std::string(got.begin(), got.end()), c.characters) << c.name;
  }
}

const Bytes kTrack = ChunkBytes(
    "MTR\0", Cat({Hex("00 00 02 02 00 00"), ChunkBytes("Mtsu", {}), ChunkBytes("Mtsq", Hex("00 00 00 00"))}));

// The 20 stamped characters must come last, because SignedFile finds its places by counting back
// from the end. `texts` goes through Hex inside quotes, so it must not contain a double quote
// itself.
Bytes Contents(const char* texts) {
  return Cat({Hex("00 00 00 00 00"), Hex(std::string("\"") + texts + "A0:R512  ,A2:R512  ,\"")});
}

VelmFileCheck Verify(const Bytes& file) { return VerifyVelmFile(file.data(), file.size()); }

TEST(FileVerifierTest, SignedFilesHold) {
  // The second and third texts hold commas, and the third imitates both stamped tags; only the
  // fields at the very end may count as stamped.
  for (const char* texts : {"", "ST:Song,VN:V,", "ST:A2:x,CR:A0:R512  ,", "ST:a\\,b\\\\,"}) {
    const VelmFileCheck check = Verify(SignedFile(Contents(texts), kTrack, kSignatureMask));
    EXPECT_TRUE(check.AllHold()) << texts;
  }
}

TEST(FileVerifierTest, LayoutOfASignedFile) {
  const Bytes file = SignedFile(Contents("ST:Song,"), kTrack, kSignatureMask);
  VelmLayout layout;
  ASSERT_TRUE(LocateVelmParts(file.data(), file.size(), layout));
  // CNTI: 8 header + 5 codes + 8 "ST:Song," + 20 = 41 bytes from offset 8.
  EXPECT_EQ(layout.contentsStart, 8u);
  // End offsets are exclusive, so the track starts at 49 as well. The check characters lie 13 and
  // 3 bytes before this end: 49 - 13 = 36 and 49 - 3 = 46.
  EXPECT_EQ(layout.contentsEnd, 49u);
  EXPECT_EQ(layout.a0Check, 36u);
  EXPECT_EQ(layout.a2Check, 46u);
  ASSERT_EQ(layout.tracks.size(), 1u);
  EXPECT_EQ(layout.tracks[0].start, 49u);
  EXPECT_EQ(layout.tracks[0].end, 49u + kTrack.size());
  EXPECT_EQ(layout.checksum, file.size() - 2);
}

// The three flags are the expected verdicts: true means that check still holds after the damage.
struct DamageCase {
  const char* name;
  std::size_t offset;  // counted back from the end of the file
  bool checksum;
  bool a2;
  bool a0;
};

TEST(FileVerifierTest, SaysWhichCheckADamagedByteBreaks) {
  const Bytes good = SignedFile(Contents("ST:Song,"), kTrack, kSignatureMask);
  const std::size_t trackLength = kTrack.size();
  // Going back over the checksum (2) and the track, a further k lands k bytes before the end of
  // the contents: 3 is A2's first character, 13 is A0's, and 21 is the comma just before the 20
  // stamped characters.
  const DamageCase cases[] = {
      {"ChecksumItself", 1, false, true, true},
      {"TrackByte", 3, false, false, true},                       // inside Mtsq
      {"A2Character", 2 + trackLength + 3, false, false, false},  // A0 covers A2
      {"A0Character", 2 + trackLength + 13, false, true, false},
      {"TitleComma", 2 + trackLength + 21, false, true, false},
  };
  for (const DamageCase& c : cases) {
    Bytes file = good;
    // A one-bit change always alters a CRC-16, but the check characters show only 8 of its 16
    // bits. Moving the damage to another covered byte could therefore leave A2 or A0 holding.
    file[file.size() - c.offset] ^= 0x01;
    const VelmFileCheck check = Verify(file);
    EXPECT_TRUE(check.shaped) << c.name;
    EXPECT_EQ(check.checksumHolds, c.checksum) << c.name;
    EXPECT_EQ(check.a2Holds, c.a2) << c.name;
    EXPECT_EQ(check.a0Holds, c.a0) << c.name;
  }
}

TEST(FileVerifierTest, WrongMaskFailsBothCodes) {
  // 0x0101 flips bits 8 and 0, one in each digit that is stamped. Flipping only bits 4-7 or 12-15
  // would go unnoticed. The checksum uses no mask and still holds.
  const VelmFileCheck check = Verify(SignedFile(Contents(""), kTrack, kSignatureMask ^ 0x0101));
  EXPECT_TRUE(check.checksumHolds);
  EXPECT_FALSE(check.a2Holds);
  EXPECT_FALSE(check.a0Holds);
}

struct ShapeCase {
  const char* name;
  Bytes file;
};

TEST(FileVerifierTest, FilesOfAnotherShapeAreDamaged) {
  const Bytes tail = Hex(R"("A0:R512  ,A2:R512  ,")");
  Bytes renamed = SignedFile(Contents(""), kTrack, kSignatureMask);
  renamed[3] = 'X';
  // Cases made by FileBytes have a correct outer size and checksum, so only their layout can fail
  // them. PayloadOf24 is one code byte short of the minimum, 5 + 20 = 25. TrackPastTheEnd declares
  // 9 bytes and brings 6; ContentsPastTheEnd declares 256 and brings 5.
  const ShapeCase cases[] = {
      {"Empty", {}},
      {"HeaderOnly", Hex(R"("MMMD" 00 00 00 02 00 00)")},
      {"NotMMMD", renamed},
      {"PayloadOf24", FileBytes(ChunkBytes("CNTI", Cat({Hex("00 00 00 00"), tail})))},
      {"NoA2Tag", FileBytes(ChunkBytes("CNTI", Cat({Hex("00 00 00 00 00"), Hex(R"("A0:R512  ,A3:R512  ,")")})))},
      {"NoFinalComma", FileBytes(ChunkBytes("CNTI", Cat({Hex("00 00 00 00 00"), Hex(R"("A0:R512  ,A2:R512   ")")})))},
      {"FirstChunkNotCNTI", FileBytes(Cat({kTrack, ChunkBytes("CNTI", Cat({Hex("00 00 00 00 00"), tail}))}))},
      {"TrackPastTheEnd", FileBytes(Cat({ChunkBytes("CNTI", Cat({Hex("00 00 00 00 00"), tail})),
                                         Hex(R"("MTR" 00 00 00 00 09 00 00 02 02 00 00)")}))},
      {"TrailingBytes", Cat({SignedFile(Contents(""), kTrack, kSignatureMask), Hex("00")})},
      {"ContentsPastTheEnd", FileBytes(Hex(R"("CNTI" 00 00 01 00 00 00 00 00 00)"))},
  };
  for (const ShapeCase& c : cases) {
    const VelmFileCheck check = Verify(c.file);
    EXPECT_FALSE(check.shaped) << c.name;
    EXPECT_FALSE(check.AllHold()) << c.name;
  }
  // A length of 0 has to be turned away before the pointer is used.
  EXPECT_FALSE(VerifyVelmFile(nullptr, 0).shaped);
}

TEST(FileVerifierTest, OtherTopLevelChunksAreSkippedAndNotCovered) {
  const Bytes contents = Contents("");
  const Bytes extra = ChunkBytes("Xtra", Hex("01 02 03"));
  // Sign over the track alone, then slip an unknown chunk in front of it.
  Bytes signedFile = SignedFile(contents, kTrack, kSignatureMask);
  // Skips the 8-byte file header and takes the 8 + 25 bytes of the stamped "CNTI" chunk.
  const Bytes cnti(signedFile.begin() + 8, signedFile.begin() + 8 + 8 + static_cast<std::ptrdiff_t>(contents.size()));
  // FileBytes makes a new size and checksum around the three chunks, but A2 is still the one
  // computed without `extra`.
  const VelmFileCheck check = Verify(FileBytes(Cat({cnti, extra, kTrack})));
  EXPECT_TRUE(check.AllHold());
}

}  // namespace
}  // namespace orvanex
