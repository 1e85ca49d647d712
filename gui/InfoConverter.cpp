/*
 * Converts a MIDI file with the song information and channels confirmed in a modal dialog. When
 * the user asks for an arrangement, ConfirmSongInfo keeps the choice and ConvertSmf runs a second
 * conversion, on the arranged file, whose result replaces the first. The second pass answers
 * ConfirmSongInfo from the kept choice, so the dialog is shown once.
 */
#include "gui/InfoConverter.h"

#include "arrange/Arrangement.h"
#include "base/ErrorCodes.h"
#include "gui/InformationDlg.h"
#include "job/OutputPath.h"
#include "songinfo/ShownSongInfo.h"

namespace orvanex {

namespace {
constexpr std::uint16_t kArrangedChannels = 0x000F;  // the arranged file's MIDI channels 1 to 4
}  // namespace

CInfoConverter::CInfoConverter(MessageBox& messageBox, QWidget* dialogParent)
    : messageBox_(messageBox), dialogParent_(dialogParent) {}

CInfoConverter::~CInfoConverter() = default;

int CInfoConverter::ConvertSmf(ByteBuffer& input, ByteBuffer& output) {
  // Lets ConfirmSongInfo hand the song's bytes to the dialog; the guard clears the pointer on
  // every exit, exceptions included, as the buffer belongs to the caller.
  input_ = &input;
  struct Forget {
    const ByteBuffer*& input;
    ~Forget() { input = nullptr; }
  } forget{input_};
  // Without this, a mask left by an earlier song would have this one arranged too.
  arrangeSources_.reset();
  const int result = DefaultVoiceConverter::ConvertSmf(input, output);
  if (result != 0 || !arrangeSources_) return result;
  Arrangement arrangement;
  if (!ArrangeSmf(input.Data(), static_cast<std::size_t>(input.Size()), *arrangeSources_, arrangement))
    Throw(ConversionFailure::kMalformedSmf);
  ByteBuffer arranged;
  arranged.Wrap(arrangement.smf.data(), static_cast<std::int32_t>(arrangement.smf.size()), false);
  ByteBuffer velm;
  // Reset by the guard even when the conversion throws; otherwise the next song would skip its
  // dialog and reuse this choice.
  replaying_ = true;
  struct Replay {
    bool& replaying;
    ~Replay() { replaying = false; }
  } replay{replaying_};
  const int again = RunConversion(arranged, velm);
  if (again != 0) return again;
  const std::int32_t size = velm.Size();
  std::uint8_t* block = velm.Data();
  // Size and pointer are read first, then velm gives up the block so that output becomes its one
  // owner.
  velm.Detach();
  output.Attach(block, size);
  return 0;
}

int CInfoConverter::ConfirmSongInfo() {
  SongInfo& info = SongInformation();
  if (replaying_) {
    // A copy with only the mask replaced: ticked channels 0x0210 become 0x000F, while texts,
    // contents type and copy status stay as confirmed.
    ConversionChoice arranged = confirmed_;
    arranged.channelMask = kArrangedChannels;
    Choose(arranged);
    return kConfirmed;
  }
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
  if (dialog.Arranging()) {
    arrangeSources_ = dialog.ChannelMask();
    confirmed_ = choice;
  }
  return kConfirmed;
}

}  // namespace orvanex
