#include "cli/CliConverter.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

// The song information as the reader leaves it: escaped defaults, a
// copyright from the MIDI file stored unescaped with copy status 0x01, and
// a text block from the file's song text.
void FillAsRead(SongInfo& info) {
  info.SetVendor("V\\,1");  // escaped "V,1"
  info.SetCarrier("C");
  info.SetCategory("");
  info.SetCopyright("(C) A,B");
  info.SetCopyStatus(0x01);
  info.SetCreatedDate("2024");
  info.SetUpdatedDate("C:\\\\x");  // escaped "C:\x"
  SongTextBlock block;
  block.SetCountryCode("EN");
  block.SetTitle("Song\\, one");
  block.SetArtist("Artist");
  block.SetText(SongTextBlock::kExtra, "sixth");
  info.SetTextBlock(block);
  info.SetContentsType(0x00);
}

TEST(CliConverterTest, WithoutOptionsWritesBackWhatTheDialogShows) {
  CliConverter converter{SongInfoChoices{}};
  SongInfo& info = converter.SongInformation();
  FillAsRead(info);
  EXPECT_EQ(converter.ConfirmSongInfo(), 1);
  EXPECT_EQ(info.Vendor(), "V\\,1");
  EXPECT_EQ(info.Carrier(), "C");
  EXPECT_EQ(info.Category(), "");
  // Unescaped for showing, then escaped like every other text.
  EXPECT_EQ(info.Copyright(), "(C) A\\,B");
  EXPECT_EQ(info.CopyStatus(), 0x01);
  EXPECT_EQ(info.CreatedDate(), "2024");
  EXPECT_EQ(info.UpdatedDate(), "C:\\\\x");
  EXPECT_EQ(info.TextBlock().Title(), "Song\\, one");
  EXPECT_EQ(info.TextBlock().Artist(), "Artist");
  // The working copy keeps the country code and the sixth slot.
  EXPECT_EQ(info.TextBlock().CountryCode(), "EN");
  EXPECT_EQ(info.TextBlock().Text(SongTextBlock::kExtra), "sixth");
  EXPECT_EQ(info.ContentsType(), 0x00);
  EXPECT_EQ(converter.ChannelMask(), 0x000F);  // channels 1 to 4
}

TEST(CliConverterTest, OptionsReplaceWhatTheyGiveAndAreEscaped) {
  SongInfoChoices choices;
  choices.texts[kTitle] = "A,B\\C";
  choices.texts[kCopyright] = "";
  choices.texts[kLyricist] = "L";
  choices.copyStatus = 0x03;
  choices.channelMask = 0x8001;
  CliConverter converter{choices};
  SongInfo& info = converter.SongInformation();
  FillAsRead(info);
  EXPECT_EQ(converter.ConfirmSongInfo(), 1);
  EXPECT_EQ(info.TextBlock().Title(), "A\\,B\\\\C");
  EXPECT_EQ(info.TextBlock().Lyricist(), "L");
  EXPECT_EQ(info.TextBlock().Artist(), "Artist");
  EXPECT_EQ(info.Copyright(), "");
  EXPECT_EQ(info.Vendor(), "V\\,1");
  EXPECT_EQ(info.CopyStatus(), 0x03);
  EXPECT_EQ(converter.ChannelMask(), 0x8001);
}

struct CopyCase {
  const char* name;
  std::uint8_t before;
  std::uint8_t after;  // as the list selects it and OK gives it back
};

class CopyStatusTest : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyStatusTest, PassesThroughTheList) {
  CliConverter converter{SongInfoChoices{}};
  converter.SongInformation().SetCopyStatus(GetParam().before);
  ASSERT_EQ(converter.ConfirmSongInfo(), 1);
  EXPECT_EQ(converter.SongInformation().CopyStatus(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Codes, CopyStatusTest,
                         testing::Values(CopyCase{"ok", 0x00, 0x00}, CopyCase{"no_copy", 0x01, 0x01},
                                         CopyCase{"no_save", 0x03, 0x03}, CopyCase{"two_is_never_kept", 0x02, 0x00},
                                         CopyCase{"other", 0x7F, 0x00}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliConverterTest, LongTitleIsCutToItsSlot) {
  SongInfoChoices choices;
  choices.texts[kTitle] = std::string(300, ',');  // 600 bytes escaped
  CliConverter converter{choices};
  ASSERT_EQ(converter.ConfirmSongInfo(), 1);
  const std::string_view title = converter.SongInformation().TextBlock().Title();
  EXPECT_EQ(title.size(), 254u);  // 127 whole escape pairs; never half of one
  EXPECT_EQ(title.substr(0, 4), "\\,\\,");
}

}  // namespace
}  // namespace orvanex
