/*
 * Translates between the escaped texts of a SongInfo and the plain texts that are shown.
 * ShowSongInfo unescapes the texts and TakeShownSongInfo escapes them again, with five of them
 * going through the text block instead of the SongInfo's own setters. TakeAsShown chains the two
 * and passes the copy status through CopyStatusThroughList in between.
 */
#include "songinfo/ShownSongInfo.h"

#include "songinfo/InfoText.h"

namespace orvanex {

ShownSongInfo ShowSongInfo(const SongInfo& info) {
  const SongTextBlock& block = info.TextBlock();
  ShownSongInfo shown;
  shown.contentsType = info.ContentsType();
  shown.copyStatus = info.CopyStatus();
  shown.Text(InfoField::Vendor) = UnescapeInfoText(info.Vendor());
  shown.Text(InfoField::Carrier) = UnescapeInfoText(info.Carrier());
  shown.Text(InfoField::Category) = UnescapeInfoText(info.Category());
  shown.Text(InfoField::Title) = UnescapeInfoText(block.Title());
  shown.Text(InfoField::Artist) = UnescapeInfoText(block.Artist());
  shown.Text(InfoField::Lyricist) = UnescapeInfoText(block.Lyricist());
  shown.Text(InfoField::Composer) = UnescapeInfoText(block.Composer());
  shown.Text(InfoField::Arranger) = UnescapeInfoText(block.Arranger());
  shown.Text(InfoField::Copyright) = UnescapeInfoText(info.Copyright());
  shown.Text(InfoField::CreatedDate) = UnescapeInfoText(info.CreatedDate());
  shown.Text(InfoField::UpdatedDate) = UnescapeInfoText(info.UpdatedDate());
  return shown;
}

void TakeShownSongInfo(SongInfo& info, const ShownSongInfo& shown) {
  // A local copy takes the five slot texts; they are handed to info only by SetTextBlock at the
  // end.
  SongTextBlock block = info.TextBlock();
  info.SetContentsType(shown.contentsType);
  info.SetVendor(EscapeInfoText(shown.Text(InfoField::Vendor)));
  info.SetCarrier(EscapeInfoText(shown.Text(InfoField::Carrier)));
  info.SetCategory(EscapeInfoText(shown.Text(InfoField::Category)));
  block.SetTitle(EscapeInfoText(shown.Text(InfoField::Title)));
  block.SetArtist(EscapeInfoText(shown.Text(InfoField::Artist)));
  block.SetLyricist(EscapeInfoText(shown.Text(InfoField::Lyricist)));
  block.SetComposer(EscapeInfoText(shown.Text(InfoField::Composer)));
  block.SetArranger(EscapeInfoText(shown.Text(InfoField::Arranger)));
  info.SetCopyright(EscapeInfoText(shown.Text(InfoField::Copyright)));
  info.SetCopyStatus(shown.copyStatus);
  info.SetCreatedDate(EscapeInfoText(shown.Text(InfoField::CreatedDate)));
  info.SetUpdatedDate(EscapeInfoText(shown.Text(InfoField::UpdatedDate)));
  info.SetTextBlock(block);
}

std::uint8_t CopyStatusThroughList(std::uint8_t code) {
  if (code == kCopyStatusSaveOkCopyNo || code == kCopyStatusSaveNoCopyNo) return code;
  return kCopyStatusSaveOkCopyOk;
}

// The round trip can change stored text: a lone backslash before a letter stays single when
// unescaped and is doubled when escaped.
void TakeAsShown(SongInfo& info) {
  ShownSongInfo shown = ShowSongInfo(info);
  // ShowSongInfo hands over the code as stored and TakeShownSongInfo passes on what it gets, so
  // the narrowing has to happen between them.
  shown.copyStatus = CopyStatusThroughList(shown.copyStatus);
  TakeShownSongInfo(info, shown);
}

}  // namespace orvanex
