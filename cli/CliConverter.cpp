#include "cli/CliConverter.h"

#include "songinfo/InfoText.h"
#include "songinfo/SongInfo.h"

namespace orvanex {

namespace {

// The copy-status list selects position 1 for 0x01, 2 for 0x03 and 0 for
// anything else; OK turns the position back into its code.
std::uint8_t CopyStatusThroughList(std::uint8_t code) {
  if (code == kCopyStatusSaveOkCopyNo || code == kCopyStatusSaveNoCopyNo) return code;
  return kCopyStatusSaveOkCopyOk;
}

}  // namespace

int CliConverter::ConfirmSongInfo() {
  SongInfo& info = SongInformation();
  const SongTextBlock& shownBlock = info.TextBlock();
  // The eleven texts as the dialog's fields show them.
  std::array<std::string, kTextFieldCount> texts = {
      UnescapeInfoText(info.Vendor()),           UnescapeInfoText(info.Carrier()),
      UnescapeInfoText(info.Category()),         UnescapeInfoText(shownBlock.Title()),
      UnescapeInfoText(shownBlock.Artist()),     UnescapeInfoText(shownBlock.Lyricist()),
      UnescapeInfoText(shownBlock.Composer()),   UnescapeInfoText(shownBlock.Arranger()),
      UnescapeInfoText(info.Copyright()),        UnescapeInfoText(info.CreatedDate()),
      UnescapeInfoText(info.UpdatedDate())};
  for (int f = 0; f < kTextFieldCount; ++f)
    if (choices_.texts[f]) texts[f] = *choices_.texts[f];
  const std::uint8_t copyStatus = choices_.copyStatus ? *choices_.copyStatus : CopyStatusThroughList(info.CopyStatus());

  // OK: a working copy of the text block keeps its CountryCode and sixth
  // slot. The contents type's list gives back the code it shows (0x00,
  // 0x10, 0x20) and leaves any other code as it was, so it is not touched.
  SongTextBlock block = info.TextBlock();
  info.SetVendor(EscapeInfoText(texts[kVendor]));
  info.SetCarrier(EscapeInfoText(texts[kCarrier]));
  info.SetCategory(EscapeInfoText(texts[kCategory]));
  block.SetTitle(EscapeInfoText(texts[kTitle]));
  block.SetArtist(EscapeInfoText(texts[kArtist]));
  block.SetLyricist(EscapeInfoText(texts[kLyricist]));
  block.SetComposer(EscapeInfoText(texts[kComposer]));
  block.SetArranger(EscapeInfoText(texts[kArranger]));
  info.SetCopyright(EscapeInfoText(texts[kCopyright]));
  info.SetCopyStatus(copyStatus);
  info.SetCreatedDate(EscapeInfoText(texts[kCreatedDate]));
  info.SetUpdatedDate(EscapeInfoText(texts[kUpdatedDate]));
  info.SetTextBlock(block);
  SetChannelMask(choices_.channelMask);
  return 1;
}

}  // namespace orvanex
