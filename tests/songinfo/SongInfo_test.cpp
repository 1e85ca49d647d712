/*
 * Tests the song record and the block of text slots inside it. The block's setters store text as
 * given, cut to 255 bytes without splitting an escape pair; escaping happens when ApplyDefaults
 * copies the user's plain defaults into the record. ApplyDefaults replaces the texts, contents
 * type and copy status but leaves the contents class, contents code and aux texts, which
 * ResetSongInfo clears as well.
 */
#include "songinfo/SongInfo.h"

#include <gtest/gtest.h>
#include <string>

namespace orvanex {
namespace {

TEST(SongTextBlock, ResetsToJapanAndEmptySlots) {
  SongTextBlock block;
  EXPECT_EQ(block.CountryCode(), "JP");
  for (std::size_t i = 0; i < SongTextBlock::kSlotCount; ++i) EXPECT_EQ(block.Text(i), "");
  block.SetCountryCode("US");
  block.SetText(SongTextBlock::kExtra, "extra");
  block.Reset();
  EXPECT_EQ(block.CountryCode(), "JP");
  EXPECT_EQ(block.Text(SongTextBlock::kExtra), "");
}

TEST(SongTextBlock, ALongTextStaysInsideItsSlot) {
  SongTextBlock block;
  // The composer is slot 1, right after the title in slot 0, and is set first, so a title running
  // over into the next slot would damage it.
  block.SetComposer("composer");
  block.SetTitle(std::string(1000, 't'));
  EXPECT_EQ(block.Title(), std::string(255, 't'));
  EXPECT_EQ(block.Composer(), "composer");
  // An escape pair across byte 255 is dropped whole.
  block.SetLyricist(std::string(254, 'l') + "\\,");
  EXPECT_EQ(block.Lyricist(), std::string(254, 'l'));
}

TEST(SongTextBlock, CopiesByteForByte) {
  SongTextBlock block;
  // The explicit length is needed: a view made from the literal alone would end at the first zero
  // byte and be empty. Both zeros must come back, so the code is two raw bytes and not a
  // terminated string.
  block.SetCountryCode(std::string_view("\0\0", 2));
  block.SetArtist("artist");
  block.SetText(SongTextBlock::kExtra, "sixth");
  SongTextBlock copy;
  // Assigning to an existing block tests the assignment operator; initializing it from the other
  // would test the copy constructor.
  copy = block;
  EXPECT_EQ(copy.CountryCode(), std::string_view("\0\0", 2));
  EXPECT_EQ(copy.Artist(), "artist");
  EXPECT_EQ(copy.Text(SongTextBlock::kExtra), "sixth");
}

// Plain, unescaped texts as a user would write them. They all differ, so a value landing in the
// wrong field is noticed, and several hold a comma or backslash that must be escaped.
SongInfoDefaults SampleDefaults() {
  SongInfoDefaults d;
  d.SetVendor("V,1");
  d.SetCarrier("C\\2");
  d.SetCategory("cat");
  d.SetTitle("T,itle");
  d.SetArtist("artist");
  d.SetLyricist("lyricist");
  d.SetComposer("composer");
  d.SetArranger("arranger");
  d.SetCopyright("(c) a,b");
  d.SetCreatedDate("2003-01-02");
  d.SetUpdatedDate("2003,02,03");
  d.SetCopyStatus(0x03);
  return d;
}

TEST(SongInfo, StartsEmpty) {
  SongInfo info;
  EXPECT_EQ(info.ContentsClass(), 0);
  EXPECT_EQ(info.ContentsType(), 0);
  EXPECT_EQ(info.ContentsCode(), 0);
  EXPECT_EQ(info.CopyStatus(), 0);
  EXPECT_EQ(info.Vendor(), "");
  EXPECT_EQ(info.AuxText(0), "");
  EXPECT_EQ(info.TextBlock().CountryCode(), "JP");
}

TEST(SongInfo, ApplyDefaultsEscapesIntoTheRightFields) {
  SongInfo info;
  info.ApplyDefaults(SampleDefaults());
  EXPECT_EQ(info.Vendor(), "V\\,1");
  EXPECT_EQ(info.Carrier(), "C\\\\2");
  EXPECT_EQ(info.Category(), "cat");
  EXPECT_EQ(info.Copyright(), "(c) a\\,b");
  EXPECT_EQ(info.CreatedDate(), "2003-01-02");
  EXPECT_EQ(info.UpdatedDate(), "2003\\,02\\,03");
  EXPECT_EQ(info.CopyStatus(), 0x03);
  const SongTextBlock& block = info.TextBlock();
  // Read by number to pin the slot order: title, composer, lyricist, arranger, artist, which is
  // not the order in which SampleDefaults sets them.
  EXPECT_EQ(block.Text(0), "T\\,itle");
  EXPECT_EQ(block.Text(1), "composer");
  EXPECT_EQ(block.Text(2), "lyricist");
  EXPECT_EQ(block.Text(3), "arranger");
  EXPECT_EQ(block.Text(4), "artist");
  // The text escapes back to what the user wrote.
  EXPECT_EQ(UnescapeInfoText(block.Title()), "T,itle");
}

TEST(SongInfo, ApplyDefaultsRefreshesTheBlockAndKeepsTheRest) {
  SongInfo info;
  SongTextBlock previous;
  previous.SetCountryCode("US");
  previous.SetTitle("old title");
  previous.SetText(SongTextBlock::kExtra, "old sixth");
  info.SetTextBlock(previous);
  info.SetContentsClass(0x11);
  info.SetContentsCode(0x22);
  info.SetContentsType(0x10);
  info.SetAuxText(0, "R512AB");
  info.SetAuxText(2, "R512CD");
  info.SetVendor("old vendor");

  // Empty defaults still overwrite: the old vendor and title are cleared instead of being kept for
  // lack of a new value, and the country code returns to JP.
  info.ApplyDefaults(SongInfoDefaults{});

  EXPECT_EQ(info.TextBlock().CountryCode(), "JP");
  EXPECT_EQ(info.TextBlock().Title(), "");
  EXPECT_EQ(info.TextBlock().Text(SongTextBlock::kExtra), "");
  EXPECT_EQ(info.Vendor(), "");
  EXPECT_EQ(info.ContentsType(), 0x00);
  EXPECT_EQ(info.CopyStatus(), 0x00);
  // Untouched by the defaults: the previous conversion's values stay.
  EXPECT_EQ(info.ContentsClass(), 0x11);
  EXPECT_EQ(info.ContentsCode(), 0x22);
  EXPECT_EQ(info.AuxText(0), "R512AB");
  // Index 1 was not set, so values at 0 and 2 must not spill into it.
  EXPECT_EQ(info.AuxText(1), "");
  EXPECT_EQ(info.AuxText(2), "R512CD");
}

TEST(SongInfo, ResetClearsEverything) {
  SongInfo info;
  info.ApplyDefaults(SampleDefaults());
  info.SetAuxText(1, "x");
  info.SetContentsClass(1);
  // The aux text and contents class set above are what ApplyDefaults would have left in place.
  info.ResetSongInfo();
  EXPECT_EQ(info.Vendor(), "");
  EXPECT_EQ(info.UpdatedDate(), "");
  EXPECT_EQ(info.AuxText(1), "");
  EXPECT_EQ(info.ContentsClass(), 0);
  EXPECT_EQ(info.CopyStatus(), 0);
  EXPECT_EQ(info.TextBlock().Title(), "");
}

TEST(SongInfo, AuxTextsOutsideTheThreeAreIgnored) {
  SongInfo info;
  // Valid indexes are 0 to 2. Index 3 is the first one outside: writing there has no effect, and
  // reading gives an empty text.
  info.SetAuxText(3, "x");
  EXPECT_EQ(info.AuxText(3), "");
}

}  // namespace
}  // namespace orvanex
