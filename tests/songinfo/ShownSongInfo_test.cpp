#include "songinfo/ShownSongInfo.h"

#include <gtest/gtest.h>
#include <string>

namespace orvanex {
namespace {

// Opening and pressing OK at once gives back the record as it was: every
// text unescaped for showing and escaped again on the way back.
TEST(ShownSongInfo, ShowThenTakeKeepsTheRecord) {
  SongInfo info;
  info.SetVendor("V\\,1");             // shown as "V,1"
  info.SetCopyright("(C) A\\,B\\\\");  // shown as "(C) A,B\"
  info.SetCopyStatus(0x03);
  info.SetContentsType(0x10);
  SongTextBlock block = info.TextBlock();
  block.SetTitle("T\\,x");
  block.SetCountryCode("EN");
  block.SetText(5, "sixth");
  info.SetTextBlock(block);

  const ShownSongInfo shown = ShowSongInfo(info);
  EXPECT_EQ(shown.Text(InfoField::Vendor), "V,1");
  EXPECT_EQ(shown.Text(InfoField::Copyright), "(C) A,B\\");
  EXPECT_EQ(shown.Text(InfoField::Title), "T,x");
  EXPECT_EQ(shown.copyStatus, 0x03);
  EXPECT_EQ(shown.contentsType, 0x10);

  TakeShownSongInfo(info, shown);
  EXPECT_EQ(info.Vendor(), "V\\,1");
  EXPECT_EQ(info.Copyright(), "(C) A\\,B\\\\");
  EXPECT_EQ(info.TextBlock().Title(), "T\\,x");
  EXPECT_EQ(info.TextBlock().CountryCode(), "EN");  // the working copy keeps it
  EXPECT_EQ(info.TextBlock().Text(5), "sixth");
  EXPECT_EQ(info.CopyStatus(), 0x03);
}

TEST(ShownSongInfo, TakenTextsAreEscapedAndSlotsCut) {
  SongInfo info;
  ShownSongInfo shown;
  shown.Text(InfoField::Title) = std::string(200, ',');  // 400 escaped bytes
  shown.Text(InfoField::UpdatedDate) = "a,b";
  TakeShownSongInfo(info, shown);
  EXPECT_EQ(info.TextBlock().Title(), [] {
    std::string s;
    for (int i = 0; i < 127; ++i) s += "\\,";  // whole pairs only: 254 bytes
    return s;
  }());
  EXPECT_EQ(info.UpdatedDate(), "a\\,b");
}

}  // namespace
}  // namespace orvanex
