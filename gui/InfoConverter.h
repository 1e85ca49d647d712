#pragma once

#include <cstdint>
#include <optional>

#include "pipeline/ConversionChoice.h"
#include "pipeline/DefaultVoiceConverter.h"

class QWidget;

namespace orvanex {

class MessageBox;

// The converter of the desktop program: before the events are prepared it
// shows the Information dialog for the file in SourceName, and on OK writes
// the edited song information and the chosen channels back. With Arrange for
// the QB-1 ticked, the VELM file is then that of the arranged song
// (arrange/Arrangement.h) of the ticked channels, converted with channels 1
// to 4 and the song information as confirmed.
class CInfoConverter : public DefaultVoiceConverter {
 public:
  // The dialog is owned by `dialogParent` while it runs and shows its
  // message with `messageBox`.
  explicit CInfoConverter(MessageBox& messageBox, QWidget* dialogParent = nullptr);
  ~CInfoConverter() override;

  // 1 when the user pressed OK, 2 when the dialog was cancelled.
  int ConfirmSongInfo() override;
  // Keeps the input at hand for the dialog's Preview button.
  int ConvertSmf(ByteBuffer& input, ByteBuffer& output) override;

  static constexpr int kConfirmed = 1;
  static constexpr int kCancelled = 2;

 private:
  MessageBox& messageBox_;
  QWidget* dialogParent_;
  const ByteBuffer* input_ = nullptr;            // during ConvertSmf
  std::optional<std::uint16_t> arrangeSources_;  // the dialog's choice with Arrange for the QB-1
  ConversionChoice confirmed_;                   // what OK took, for the arranged song's conversion
  bool replaying_ = false;                       // converting the arranged song: no dialog
};

}  // namespace orvanex
