#include "gui/InfoConverter.h"

#include "gui/InformationDlg.h"
#include "songinfo/InfoText.h"
#include "songinfo/SongInfo.h"

namespace orvanex {

CInfoConverter::CInfoConverter(MessageBox& messageBox, QWidget* dialogParent)
    : messageBox_(messageBox), dialogParent_(dialogParent) {}

CInfoConverter::~CInfoConverter() = default;

int CInfoConverter::ConfirmSongInfo() {
  SongInfo& info = SongInformation();
  const SongTextBlock& shownBlock = info.TextBlock();

  CInformationDlg dialog(messageBox_, dialogParent_);
  dialog.SetSourceName(SourceName());
  dialog.SetContentsType(info.ContentsType());
  dialog.SetText(InfoField::Vendor, UnescapeInfoText(info.Vendor()));
  dialog.SetText(InfoField::Carrier, UnescapeInfoText(info.Carrier()));
  dialog.SetText(InfoField::Category, UnescapeInfoText(info.Category()));
  dialog.SetText(InfoField::Title, UnescapeInfoText(shownBlock.Title()));
  dialog.SetText(InfoField::Artist, UnescapeInfoText(shownBlock.Artist()));
  dialog.SetText(InfoField::Lyricist, UnescapeInfoText(shownBlock.Lyricist()));
  dialog.SetText(InfoField::Composer, UnescapeInfoText(shownBlock.Composer()));
  dialog.SetText(InfoField::Arranger, UnescapeInfoText(shownBlock.Arranger()));
  dialog.SetText(InfoField::Copyright, UnescapeInfoText(info.Copyright()));
  dialog.SetCopyStatus(info.CopyStatus());
  dialog.SetText(InfoField::CreatedDate, UnescapeInfoText(info.CreatedDate()));
  dialog.SetText(InfoField::UpdatedDate, UnescapeInfoText(info.UpdatedDate()));

  if (dialog.exec() != QDialog::Accepted) return kCancelled;

  // The working copy keeps the CountryCode and the sixth slot; the five
  // slots it takes are cut to the slot size on a character boundary.
  SongTextBlock block = info.TextBlock();
  info.SetContentsType(dialog.ContentsType());
  info.SetVendor(EscapeInfoText(dialog.Text(InfoField::Vendor)));
  info.SetCarrier(EscapeInfoText(dialog.Text(InfoField::Carrier)));
  info.SetCategory(EscapeInfoText(dialog.Text(InfoField::Category)));
  block.SetTitle(EscapeInfoText(dialog.Text(InfoField::Title)));
  block.SetArtist(EscapeInfoText(dialog.Text(InfoField::Artist)));
  block.SetLyricist(EscapeInfoText(dialog.Text(InfoField::Lyricist)));
  block.SetComposer(EscapeInfoText(dialog.Text(InfoField::Composer)));
  block.SetArranger(EscapeInfoText(dialog.Text(InfoField::Arranger)));
  info.SetCopyright(EscapeInfoText(dialog.Text(InfoField::Copyright)));
  info.SetCopyStatus(dialog.CopyStatus());
  info.SetCreatedDate(EscapeInfoText(dialog.Text(InfoField::CreatedDate)));
  info.SetUpdatedDate(EscapeInfoText(dialog.Text(InfoField::UpdatedDate)));
  info.SetTextBlock(block);
  SetChannelMask(dialog.ChannelMask());
  return kConfirmed;
}

}  // namespace orvanex
