/*
 * Checks how a choice made for a conversion changes the song information read from a file. Each
 * test starts from the values ReadSong sets and compares the song after ApplyChoice with the
 * TakeAsShown path, with the typed values or with the values as read. The last test also hands the
 * choice to a converter and looks at its state after ConfirmSongInfo.
 */
#include "pipeline/ConversionChoice.h"

#include <gtest/gtest.h>
#include <string>

#include "pipeline/FixedMaskConverter.h"

namespace orvanex {
namespace {

SongInfo ReadSong() {
  SongInfo info;
  info.SetVendor("V\\,1");  // shown as "V,1"
  info.SetCopyright("(C) A");
  info.SetCopyStatus(0x02);  // not on the copy-status list: it selects position 0
  info.SetContentsType(0x10);
  SongTextBlock block = info.TextBlock();
  block.SetTitle("Old");
  info.SetTextBlock(block);
  return info;
}

TEST(ConversionChoice, NothingChosenIsOkPressedAtOnce) {
  SongInfo chosen = ReadSong();
  const ShownSongInfo shown = ApplyChoice(chosen, ChoiceOfChannels(0x0005));
  SongInfo pressed = ReadSong();
  TakeAsShown(pressed);
  EXPECT_EQ(chosen.Vendor(), pressed.Vendor());
  EXPECT_EQ(chosen.Vendor(), "V\\,1");
  EXPECT_EQ(chosen.CopyStatus(), pressed.CopyStatus());
  // Status 0x02 selects position 0, whose code is 0x00, so the value read is replaced although
  // nothing was chosen.
  EXPECT_EQ(chosen.CopyStatus(), 0x00);
  EXPECT_EQ(chosen.ContentsType(), 0x10);
  EXPECT_EQ(chosen.TextBlock().Title(), "Old");
  EXPECT_EQ(shown.Text(InfoField::Vendor), "V,1");
}

TEST(ConversionChoice, ChosenTextsAndCodesAreTypedOverWhatIsShown) {
  SongInfo info = ReadSong();
  ConversionChoice choice;
  choice.texts[Index(InfoField::Title)] = "New, title";
  choice.copyStatus = 0x03;
  choice.contentsType = 0x20;
  const ShownSongInfo shown = ApplyChoice(info, choice);
  EXPECT_EQ(shown.Text(InfoField::Title), "New, title");  // as typed, before escaping
  EXPECT_EQ(info.TextBlock().Title(), "New\\, title");
  EXPECT_EQ(info.Vendor(), "V\\,1");  // not chosen: as shown
  EXPECT_EQ(info.CopyStatus(), 0x03);
  EXPECT_EQ(info.ContentsType(), 0x20);
}

TEST(ConversionChoice, WithoutWriteBackTheSongStaysAsRead) {
  SongInfo info = ReadSong();
  // Unlike ChoiceOfChannels above, this choice leaves the song alone: the typed title is dropped
  // and 0x02 does not become 0x00.
  ConversionChoice choice = ChoiceAsRead(0x0001);
  choice.texts[Index(InfoField::Title)] = "ignored";
  (void)ApplyChoice(info, choice);
  EXPECT_EQ(info.TextBlock().Title(), "Old");
  EXPECT_EQ(info.CopyStatus(), 0x02);

  // The converter takes the channels in every case.
  FixedMaskConverter converter(choice);
  converter.SongInformation() = ReadSong();
  EXPECT_EQ(converter.ConfirmSongInfo(), 1);
  EXPECT_EQ(converter.ChannelMask(), 0x0001);
  EXPECT_EQ(converter.SongInformation().CopyStatus(), 0x02);
}

}  // namespace
}  // namespace orvanex
