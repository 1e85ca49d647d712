#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "job/MessageBox.h"
#include "songinfo/InfoField.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvanex {

class CChannelSurveyRow;
class CPreviewWnd;
class TypingLimitValidator;

// Dialog 1000: the song information of one input file and the choice of up
// to four MIDI channels to keep. Texts are given and taken as CP932 bytes,
// unescaped; the fields show them as Unicode.
class CInformationDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogNumber = 1000;
  static constexpr int kMaxTypedLength = 1024;  // characters a user may type into a field
  static constexpr int kChannelCount = 16;

  // `messageBox` shows the one message the dialog has (a text CP932 cannot
  // hold).
  explicit CInformationDlg(MessageBox& messageBox, QWidget* parent = nullptr);
  ~CInformationDlg() override;

  void SetSourceName(const std::string& path) { sourceName_ = path; }
  void SetContentsType(std::uint8_t code) { contentsType_ = code; }
  void SetCopyStatus(std::uint8_t code) { copyStatus_ = code; }
  void SetText(InfoField field, std::string bytes) { texts_[Index(field)] = std::move(bytes); }
  // The file OK writes (none: not known). When it exists and the ticked
  // channels hold no note, OK first asks whether to replace it.
  void SetOutputPath(std::string path) { outputPath_ = std::move(path); }
  // The MIDI file's bytes for the Preview button (not copied; they must
  // outlive the dialog). Without them the button is disabled.
  void SetPreviewSource(const std::uint8_t* smf, std::size_t size);
  // The MIDI file's bytes for the channel survey of the Load Option group
  // (copied when a worker surveys them). Without them the group shows no
  // counts and Suggest stays disabled.
  void SetSurveySource(const std::uint8_t* smf, std::size_t size);

  [[nodiscard]] const std::string& SourceName() const { return sourceName_; }
  [[nodiscard]] std::uint8_t ContentsType() const { return contentsType_; }
  [[nodiscard]] std::uint8_t CopyStatus() const { return copyStatus_; }
  [[nodiscard]] const std::string& Text(InfoField field) const { return texts_[Index(field)]; }
  [[nodiscard]] std::uint16_t ChannelMask() const { return channelMask_; }
  // Arrange for the QB-1: ticked, the channel boxes name the song's channels
  // to arrange (any number; box 10 the drums voice), and ChannelMask() is
  // those channels.
  [[nodiscard]] bool Arranging() const;

  // The controls, for the front end's tests and screenshots.
  [[nodiscard]] QPushButton* OkButton() const { return ok_; }
  [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }
  [[nodiscard]] QPushButton* PreviewButton() const { return preview_; }
  // The Preview window while it is open, else null.
  [[nodiscard]] CPreviewWnd* PreviewWindow() const;
  [[nodiscard]] QComboBox* ContentsTypeList() const { return contentsTypeList_; }
  [[nodiscard]] QComboBox* CopyStatusList() const { return copyStatusList_; }
  [[nodiscard]] QLineEdit* Field(InfoField field) const { return fields_[Index(field)]; }
  // Box 0 is channel 1 (control 1235), box 15 channel 16 (control 1250).
  [[nodiscard]] QCheckBox* ChannelBox(int index) const { return channelBoxes_[static_cast<std::size_t>(index)]; }
  // The counts, Suggest and the summary line under the boxes.
  [[nodiscard]] CChannelSurveyRow* SurveyRow() const { return surveyRow_; }
  [[nodiscard]] QCheckBox* ArrangeBox() const { return arrangeBox_; }

  // Whether a field is marked as cut to fit its slot.
  [[nodiscard]] bool IsMarkedCut(InfoField field) const;
  // The characters a field is marked for as CP932 cannot store them (as
  // the user types), or empty.
  [[nodiscard]] QString MarkedUnstorable(InfoField field) const;

  // OK: takes the list positions and the texts, then closes with Accepted;
  // stays open when an edited text holds a character CP932 cannot store, or
  // when the user declines to replace an existing output with a file
  // without notes.
  void accept() override;
  // Every way the dialog ends also closes its Preview window.
  void done(int result) override;

  // The channel number above box `index` (greyed with its box).
  [[nodiscard]] QLabel* ChannelNumber(int index) const { return channelNumbers_[static_cast<std::size_t>(index)]; }

 protected:
  void showEvent(QShowEvent* event) override;
  // A click on a box that is off because four are ticked says why.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void OnInitDialog();
  void OnChannelToggled(int index);
  // Marks, with a red border and a tooltip, a field holding characters
  // CP932 cannot store (naming them), or else a text-block field whose text
  // its 255-byte slot cannot hold whole (saying how much is kept); unmarks
  // it once the text can be stored whole.
  void MarkField(std::size_t field);
  // Ticks exactly the channels of `mask` (at most four), as clicks would.
  void TickChannels(std::uint16_t mask);
  // Opens the Preview window for the ticked channels, or brings it up.
  void OnPreview();
  void UpdatePreview();
  // The box ticked or unticked: the channel boxes change meaning, and
  // unticking gives back the earlier ticks and the four-channel limit.
  void OnArrangeToggled();
  // What the boxes hold while arranging: every channel with notes but 10.
  [[nodiscard]] std::uint16_t ArrangedPreset() const;
  // The summary line while arranging: the arrangement of the ticked channels.
  void ShowArrangedSummary();
  // Before OK replaces an existing output with a file without notes: true
  // to go on (Convert anyway), false to stay in the dialog (Suggest, which
  // ticks the suggestion, or Cancel).
  bool ConfirmNoteless();

  MessageBox& messageBox_;
  std::string sourceName_;
  std::string outputPath_;
  std::array<std::string, kInfoFieldCount> texts_;
  std::array<QString, kInfoFieldCount> shown_;  // the fields' texts as they were opened
  std::uint8_t contentsType_ = 0;
  std::uint8_t copyStatus_ = 0;
  std::uint16_t channelMask_ = 0;
  int maxChannels_ = 4;
  int checkedCount_ = 0;
  bool initialized_ = false;

  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* preview_ = nullptr;
  CPreviewWnd* previewWindow_ = nullptr;  // a child: it closes with the dialog
  const std::uint8_t* previewSmf_ = nullptr;
  std::size_t previewSize_ = 0;
  QComboBox* contentsTypeList_ = nullptr;
  QComboBox* copyStatusList_ = nullptr;
  std::array<QLineEdit*, kInfoFieldCount> fields_{};
  std::array<TypingLimitValidator*, kInfoFieldCount> limits_{};
  std::array<QCheckBox*, kChannelCount> channelBoxes_{};
  std::array<QLabel*, kChannelCount> channelNumbers_{};
  CChannelSurveyRow* surveyRow_ = nullptr;
  QCheckBox* arrangeBox_ = nullptr;  // an addition under the Load Option group
  std::uint16_t ticksBeforeArranging_ = 0;
};

}  // namespace orvanex
