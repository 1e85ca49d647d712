/*
 * Tests reading default song texts from a file of tagged lines, where four characters such as [VN]
 * choose the field and the rest of the line is its value. Most tests pass file content through
 * Load, which writes it to a temporary folder, reads it back over a starting set of defaults and
 * returns the result. Lines apply in file order, so a later valid line replaces an earlier one.
 */
#include "songinfo/SongInfoDefaultsFile.h"

#include <gtest/gtest.h>
#include <string>

#include "tests/support/TempDir.h"

namespace orvanex {
namespace {

using test::TempDir;
using test::WriteBytes;

SongInfoDefaults Load(std::string_view content, SongInfoDefaults start = {}) {
  TempDir dir;
  WriteBytes(dir / "songinfo.dat", content);
  // True means the file was read, even if no line in it was usable. A fatal ASSERT cannot stand
  // here because the function returns a value.
  EXPECT_TRUE(LoadSongInfoDefaults(start, dir / "songinfo.dat"));
  return start;
}

struct CopyStatusCase {
  const char* value;
  std::optional<std::uint8_t> expected;
};

TEST(SongInfoDefaultsFile, MapsTheCopyStatusValue) {
  // One or two hex digits are valid: 1 gives 0x01, 2 gives 0x03 and the other numbers tried give
  // 0x00. Empty, longer or non-hex text gives no value, which differs from 0x00 because it must
  // not overwrite an earlier setting.
  const CopyStatusCase cases[] = {
      {"1", 0x01},        {"01", 0x01},          {"2", 0x03},          {"02", 0x03},         {"0", 0x00},
      {"3", 0x00},        {"ff", 0x00},          {"FF", 0x00},         {"fF", 0x00},         {"10", 0x00},
      {"", std::nullopt}, {"123", std::nullopt}, {"1x", std::nullopt}, {" 1", std::nullopt}, {"g", std::nullopt},
  };
  for (const CopyStatusCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ParseCopyStatusValue(c.value), c.expected);
  }
}

TEST(SongInfoDefaultsFile, ReadsTheSampleFile) {
  SongInfoDefaults d = Load("[VN]Sample Vendor\n[CN]Sample Carrier\n[ST]Evening Song\n[CS]1\n");
  EXPECT_EQ(d.Vendor(), "Sample Vendor");
  EXPECT_EQ(d.Carrier(), "Sample Carrier");
  EXPECT_EQ(d.Title(), "Evening Song");
  EXPECT_EQ(d.CopyStatus(), 0x01);
  EXPECT_EQ(d.Artist(), "");
  EXPECT_EQ(d.ContentsType(), 0x00);
}

TEST(SongInfoDefaultsFile, EveryTagSetsItsOwnField) {
  // Each text value is its own tag in lower case, so two swapped fields would show up.
  SongInfoDefaults d = Load(
      "[VN]vn\r\n[CN]cn\r\n[CA]ca\r\n[ST]st\r\n[AN]an\r\n[WW]ww\r\n[SW]sw\r\n[AW]aw\r\n[CR]cr\r\n[CD]cd\r\n"
      "[UD]ud\r\n[CS]02\r\n");
  EXPECT_EQ(d.Vendor(), "vn");
  EXPECT_EQ(d.Carrier(), "cn");
  EXPECT_EQ(d.Category(), "ca");
  EXPECT_EQ(d.Title(), "st");
  EXPECT_EQ(d.Artist(), "an");
  EXPECT_EQ(d.Lyricist(), "ww");
  EXPECT_EQ(d.Composer(), "sw");
  EXPECT_EQ(d.Arranger(), "aw");
  EXPECT_EQ(d.Copyright(), "cr");
  EXPECT_EQ(d.CreatedDate(), "cd");
  EXPECT_EQ(d.UpdatedDate(), "ud");
  EXPECT_EQ(d.CopyStatus(), 0x03);
}

TEST(SongInfoDefaultsFile, InvalidCopyStatusKeepsTheEarlierValue) {
  // The first line sets 0x01; the empty, three-digit and non-hex values after it are skipped.
  SongInfoDefaults d = Load("[CS]1\n[CS]\n[CS]123\n[CS]1x\n");
  EXPECT_EQ(d.CopyStatus(), 0x01);
  EXPECT_EQ(Load("[CS]2\n[CS]ff\n").CopyStatus(), 0x00);  // the last valid line wins
}

TEST(SongInfoDefaultsFile, ValuesAreTakenUnchanged) {
  SongInfoDefaults d = Load("[ST]a,b\\c\n[AN]trailing  \r\n[CR] lead\n[CA]\x95\x5C,\n");
  EXPECT_EQ(d.Title(), "a,b\\c");       // escaped only later, by the record
  EXPECT_EQ(d.Artist(), "trailing  ");  // blanks kept, CR of CR LF dropped
  EXPECT_EQ(d.Copyright(), " lead");
  EXPECT_EQ(d.Category(), "\x95\x5C,");
}

TEST(SongInfoDefaultsFile, IgnoresLinesThatDoNotBeginWithATag) {
  // Each line fails for its own reason: a leading blank, lower case, a tag in mid-line, an unknown
  // tag, no content, and a tag without its closing bracket.
  SongInfoDefaults d = Load(" [VN]indented\n[vn]lower\nnote [CN]inside\n[XX]other\n\n[VN\n");
  EXPECT_EQ(d.Vendor(), "");
  EXPECT_EQ(d.Carrier(), "");
}

TEST(SongInfoDefaultsFile, AnEmptyValueReplacesAnEarlierOne) {
  EXPECT_EQ(Load("[VN]first\n[VN]\n").Vendor(), "");
  // Only the four tag characters go: the rest, tags included, is the value.
  EXPECT_EQ(Load("[VN][CN]x\n").Vendor(), "[CN]x");
}

TEST(SongInfoDefaultsFile, AcceptsAtMost1024Bytes) {
  std::string ok(1024, 'v');
  std::string tooLong(1025, 'w');
  // An overlong line is dropped whole, not cut: the vendor keeps the 1024 bytes of the line
  // before, and the title stays empty.
  SongInfoDefaults d = Load("[VN]" + ok + "\n[VN]" + tooLong + "\r\n[ST]" + tooLong + "\n");
  EXPECT_EQ(d.Vendor(), ok);
  EXPECT_EQ(d.Title(), "");
  // 1024 bytes before a CR LF are still 1024 bytes of value.
  EXPECT_EQ(Load("[CA]" + ok + "\r\n").Category(), ok);
}

TEST(SongInfoDefaultsFile, ReadsALastLineWithoutItsEnd) {
  SongInfoDefaults d = Load("[VN]v\n[UD]last");
  EXPECT_EQ(d.Vendor(), "v");
  EXPECT_EQ(d.UpdatedDate(), "last");
}

TEST(SongInfoDefaultsFile, MissingFileLeavesTheTargetAlone) {
  TempDir dir;
  SongInfoDefaults d;
  d.SetVendor("kept");
  EXPECT_FALSE(LoadSongInfoDefaults(d, dir / "songinfo.dat"));
  EXPECT_EQ(d.Vendor(), "kept");
  EXPECT_EQ(d.CopyStatus(), 0);
}

}  // namespace
}  // namespace orvanex
