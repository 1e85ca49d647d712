#include "gui/InfoConverter.h"

#include "gui/InformationDlg.h"
#include "job/OutputPath.h"
#include "songinfo/ShownSongInfo.h"

namespace orvanex {

CInfoConverter::CInfoConverter(MessageBox& messageBox, QWidget* dialogParent)
    : messageBox_(messageBox), dialogParent_(dialogParent) {}

CInfoConverter::~CInfoConverter() = default;

int CInfoConverter::ConvertSmf(ByteBuffer& input, ByteBuffer& output) {
  input_ = &input;
  struct Forget {
    const ByteBuffer*& input;
    ~Forget() { input = nullptr; }
  } forget{input_};
  return DefaultVoiceConverter::ConvertSmf(input, output);
}

int CInfoConverter::ConfirmSongInfo() {
  SongInfo& info = SongInformation();
  const ShownSongInfo shown = ShowSongInfo(info);

  CInformationDlg dialog(messageBox_, dialogParent_);
  dialog.SetSourceName(SourceName());
  if (const auto output = MakeOutputPath(SourceName())) dialog.SetOutputPath(*output);
  if (input_ != nullptr) {
    dialog.SetPreviewSource(input_->Data(), static_cast<std::size_t>(input_->Size()));
    dialog.SetSurveySource(input_->Data(), static_cast<std::size_t>(input_->Size()));
  }
  dialog.SetContentsType(shown.contentsType);
  // The order in which the dialog is given its values: the texts up to the
  // copyright, the copy status, then the two dates.
  for (InfoField field : kInfoFields) {
    if (field == InfoField::CreatedDate) dialog.SetCopyStatus(shown.copyStatus);
    dialog.SetText(field, shown.Text(field));
  }

  if (dialog.exec() != QDialog::Accepted) return kCancelled;

  // What the user left in the controls, as the one value every front end
  // gives the converter.
  ConversionChoice choice;
  choice.channelMask = dialog.ChannelMask();
  choice.contentsType = dialog.ContentsType();
  choice.copyStatus = dialog.CopyStatus();
  for (InfoField field : kInfoFields) choice.texts[Index(field)] = dialog.Text(field);
  Choose(choice);
  return kConfirmed;
}

}  // namespace orvanex
