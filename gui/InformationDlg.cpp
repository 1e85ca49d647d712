#include "gui/InformationDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <limits>

#include "arrange/ArrangedReport.h"
#include "base/ResourceStrings.h"
#include "gui/ChannelSurveyRow.h"
#include "gui/Cp932Text.h"
#include "gui/DialogUnits.h"
#include "gui/PreviewWnd.h"
#include "gui/ToolTipText.h"
#include "gui/TypingLimitValidator.h"
#include "job/ChannelLogLines.h"
#include "songinfo/InfoText.h"
#include "songinfo/SongInfo.h"

namespace orvanex {
namespace {

// Dialog size and the rows of the edit fields, in dialog units. The dialog
// and its Load Option group are 24 units higher than the table gives them,
// for the survey row, the note counts and the summary line under the boxes.
constexpr int kDialogWidth = 346;
constexpr int kSurveyRows = 24;
constexpr int kDialogHeight = 274 + kSurveyRows;
struct FieldRow {
  int labelY;
  int fieldY;
};
constexpr std::array<FieldRow, kInfoFieldCount> kFieldRows = {{
    {25, 24},
    {42, 41},
    {59, 58},
    {76, 75},
    {93, 92},
    {110, 109},
    {127, 126},
    {144, 143},
    {161, 159},
    {178, 177},
    {195, 194},
}};
constexpr int kLoadOptionX = 28, kLoadOptionY = 224, kLoadOptionWidth = 275, kLoadOptionHeight = 38 + kSurveyRows;
constexpr int kFirstFieldNumber = 1001;
constexpr int kFirstChannelBoxNumber = 1235;

// Contents type by list position; the list offers only position 0.
constexpr std::array<std::uint8_t, 3> kContentsTypeCodes = {0x00, 0x10, 0x20};

// Copy-status list texts by position, and the codes they stand for.
constexpr std::array<const char*, 3> kCopyStatusTexts = {"Save:OK, Copy:OK", "Save:OK, Copy:No", "Save:No, Copy:No"};
constexpr std::array<std::uint8_t, 3> kCopyStatusCodes = {kCopyStatusSaveOkCopyOk, kCopyStatusSaveOkCopyNo,
                                                          kCopyStatusSaveNoCopyNo};

// Left edge of channel box n: from x 48 to x 241 in 15 even steps.
int ChannelBoxX(int n) { return 48 + (n * (241 - 48) + 7) / 15; }

template <typename Widget>
Widget* Place(Widget* widget, int x, int y, int width, int height) {
  widget->setGeometry(DialogRect(x, y, width, height));
  return widget;
}

QString ControlName(int number) { return QString::number(number); }

// Why a fifth box cannot be ticked.
constexpr const char* kFifthTickRefused =
    QT_TRANSLATE_NOOP("CInformationDlg", "Channel %1 cannot be ticked: at most %2 channels; untick one first.");

// The mark of a field cut to fit its slot, or holding characters CP932
// cannot store (the property holds them).
constexpr const char* kCutProperty = "slotCut";
constexpr const char* kUnstorableProperty = "unstorable";
constexpr const char* kMarkStyle = "QLineEdit { border: 2px solid #c00000; }";

}  // namespace

CInformationDlg::CInformationDlg(MessageBox& messageBox, QWidget* parent) : QDialog(parent), messageBox_(messageBox) {
  setObjectName(ControlName(kDialogNumber));
  setFont(FormFont());
  setWindowTitle("Information");
  setFixedSize(DialogUnitsX(kDialogWidth), DialogUnitsY(kDialogHeight));
  // Modal to the main window, not to the program: a Preview window opened
  // from the File menu stays usable beside it.
  setWindowModality(Qt::WindowModal);
  CreateControls();
}

CInformationDlg::~CInformationDlg() = default;

void CInformationDlg::CreateControls() {
  ok_ = Place(new QPushButton("&OK", this), 289, 7, 50, 14);
  ok_->setObjectName(ControlName(1));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &CInformationDlg::accept);
  cancel_ = Place(new QPushButton("Cancel", this), 289, 25, 50, 14);
  cancel_->setObjectName(ControlName(2));
  connect(cancel_, &QPushButton::clicked, this, &CInformationDlg::reject);
  // An addition under Cancel: the roll of the ticked channels, before OK.
  preview_ = Place(new QPushButton("Preview", this), 289, 43, 50, 14);
  preview_->setObjectName("preview");
  preview_->setAutoDefault(false);
  preview_->setEnabled(false);
  connect(preview_, &QPushButton::clicked, this, &CInformationDlg::OnPreview);

  // Labels run up to their field: the 45 units of the table hold the text in
  // the 8-point form font only.
  Place(new QLabel("ContentsType", this), 7, 8, 52, 8);
  // Drop-down lists: the table's heights include the open list; the closed
  // box is one field high.
  contentsTypeList_ = Place(new QComboBox(this), 60, 7, 65, 14);
  contentsTypeList_->setObjectName(ControlName(1012));
  contentsTypeList_->addItem("Melody");
  copyStatusList_ = Place(new QComboBox(this), 195, 7, 85, 14);
  copyStatusList_->setObjectName(ControlName(1272));

  for (const InfoField field : kInfoFields) {
    const std::size_t i = Index(field);
    auto* label = Place(new QLabel(kInfoFieldTexts[i].label, this), 7, kFieldRows[i].labelY, 52, 8);
    auto* edit = Place(new QLineEdit(this), 60, kFieldRows[i].fieldY, 221, 14);
    // A line edit cuts a text it is given to 32767 characters by default;
    // a MIDI file's copyright may be longer and must come back whole. The
    // typing limit is the validator's.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setObjectName(ControlName(kFirstFieldNumber + static_cast<int>(i)));
    label->setBuddy(edit);
    fields_[i] = edit;
    connect(edit, &QLineEdit::textChanged, this, [this, i] { MarkField(i); });
  }

  Place(new QGroupBox("Load Option", this), kLoadOptionX, kLoadOptionY, kLoadOptionWidth, kLoadOptionHeight);
  Place(new QLabel("Ch", this), 34, 237, 9, 12);
  for (int n = 0; n < kChannelCount; ++n) {
    const int x = ChannelBoxX(n);
    auto* number = Place(new QLabel(QString::number(n + 1), this), x - 3, 238, 15, 8);
    number->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    channelNumbers_[static_cast<std::size_t>(n)] = number;
    auto* box = Place(new QCheckBox(this), x, 247, 9, 9);
    box->setObjectName(ControlName(kFirstChannelBoxNumber + n));
    connect(box, &QCheckBox::clicked, this, [this, n] { OnChannelToggled(n); });
    box->installEventFilter(this);
    channelBoxes_[static_cast<std::size_t>(n)] = box;
  }
  surveyRow_ = new CChannelSurveyRow(this, channelBoxes_);
  connect(surveyRow_, &CChannelSurveyRow::SuggestionChosen, this,
          [this](std::uint16_t mask) { TickChannels(Arranging() ? ArrangedPreset() : mask); });
  // An addition under the group: the arrangement, off by default.
  arrangeBox_ =
      Place(new QCheckBox(QString::fromUtf8(LoadResourceString(kIdsArrangeCheckBox).data()), this), 28, 288, 150, 9);
  arrangeBox_->setObjectName("arrange");
  connect(arrangeBox_, &QCheckBox::clicked, this, &CInformationDlg::OnArrangeToggled);
}

bool CInformationDlg::Arranging() const { return arrangeBox_->isChecked(); }

std::uint16_t CInformationDlg::ArrangedPreset() const {
  constexpr std::uint16_t kDrums = 1u << 9;
  const std::uint16_t withNotes = surveyRow_->WithNotes();
  return static_cast<std::uint16_t>((withNotes != 0 ? withNotes : 0xFFFF) & ~kDrums);
}

void CInformationDlg::OnArrangeToggled() {
  if (Arranging()) {
    ticksBeforeArranging_ = channelMask_;
    maxChannels_ = kChannelCount;
    for (QCheckBox* box : channelBoxes_) box->setEnabled(true);
    TickChannels(ArrangedPreset());
  } else {
    maxChannels_ = 4;
    TickChannels(0);
    TickChannels(ticksBeforeArranging_);
  }
  surveyRow_->FollowTicks(channelMask_);
  if (Arranging()) ShowArrangedSummary();
  UpdatePreview();
}

void CInformationDlg::ShowArrangedSummary() {
  if (previewSmf_ == nullptr || channelMask_ == 0) return;
  ArrangedReport report;
  SmfProblem problem;
  if (!ReportArrangement(previewSmf_, previewSize_, channelMask_, report, problem)) return;
  const Arrangement& a = report.arrangement;
  std::uint32_t taken = 0;
  int voices = 0;
  for (const ArrangedVoice& v : a.voices) {
    taken += v.notes;
    voices += v.Used() ? 1 : 0;
  }
  surveyRow_->SummaryLabel()->setText(
      QString::fromStdString("Arranged: " + std::to_string(voices) + " voices take " + std::to_string(taken) + " of " +
                             std::to_string(a.songNotes) + " notes of channels " + ChannelNumbers(channelMask_) +
                             "; the QB-1 keeps " + std::to_string(report.Kept()) + " of " +
                             std::to_string(report.Kept() +
                                            [&] {
                                              std::uint32_t left = 0;
                                              for (const std::uint32_t l : report.leftOut) left += l;
                                              return left;
                                            }()) +
                             " VELM notes"));
}

void CInformationDlg::showEvent(QShowEvent* event) {
  if (!initialized_) {
    initialized_ = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

void CInformationDlg::OnInitDialog() {
  setWindowTitle(
      QFile::decodeName(QByteArray::fromStdString(FillText(LoadResourceString(kIdsInformationTitle), {sourceName_}))));

  int contentsPosition = -1;
  for (std::size_t p = 0; p < kContentsTypeCodes.size(); ++p) {
    if (kContentsTypeCodes[p] == contentsType_) contentsPosition = static_cast<int>(p);
  }
  // Positions the one-entry list does not hold select nothing.
  contentsTypeList_->setCurrentIndex(contentsPosition < contentsTypeList_->count() ? contentsPosition : -1);

  copyStatusList_->clear();
  for (const char* text : kCopyStatusTexts) copyStatusList_->addItem(text);
  int copyPosition = 0;
  for (std::size_t p = 0; p < kCopyStatusCodes.size(); ++p) {
    if (kCopyStatusCodes[p] == copyStatus_) copyPosition = static_cast<int>(p);
  }
  copyStatusList_->setCurrentIndex(copyPosition);

  for (const InfoField field : kInfoFields) {
    const std::size_t i = Index(field);
    shown_[i] = DecodeCp932(texts_[i]);
    if (limits_[i] == nullptr) {
      limits_[i] = new TypingLimitValidator(kMaxTypedLength, fields_[i]);
      fields_[i]->setValidator(limits_[i]);
    }
    limits_[i]->SetGivenLength(shown_[i].size());
    fields_[i]->setText(shown_[i]);
    fields_[i]->setCursorPosition(0);
  }

  raise();
  activateWindow();

  channelMask_ = 0;
  maxChannels_ = 4;
  checkedCount_ = 0;
  for (int n = 0; n < 4; ++n) {
    channelBoxes_[static_cast<std::size_t>(n)]->setChecked(true);
    OnChannelToggled(n);
  }
}

void CInformationDlg::OnChannelToggled(int index) {
  channelMask_ = 0;
  for (int n = 0; n < kChannelCount; ++n) {
    if (channelBoxes_[static_cast<std::size_t>(n)]->isChecked()) channelMask_ |= static_cast<std::uint16_t>(1u << n);
  }
  if (channelBoxes_[static_cast<std::size_t>(index)]->isChecked()) {
    ++checkedCount_;
    if (checkedCount_ >= maxChannels_) {
      for (QCheckBox* box : channelBoxes_) {
        if (!box->isChecked()) box->setEnabled(false);
      }
    }
  } else {
    if (checkedCount_ == maxChannels_) {
      for (QCheckBox* box : channelBoxes_) box->setEnabled(true);
    }
    --checkedCount_;
  }
  ok_->setEnabled(checkedCount_ > 0);
  // A box that is off looks off: its number is greyed with it.
  for (std::size_t n = 0; n < channelBoxes_.size(); ++n) {
    channelNumbers_[n]->setEnabled(channelBoxes_[n]->isEnabled());
  }
  UpdatePreview();
  surveyRow_->FollowTicks(channelMask_);
  if (Arranging()) ShowArrangedSummary();
}

bool CInformationDlg::eventFilter(QObject* watched, QEvent* event) {
  // A disabled box takes its clicks without a word (as buttons do); say why.
  if (event->type() == QEvent::MouseButtonPress) {
    for (std::size_t n = 0; n < channelBoxes_.size(); ++n) {
      if (watched != channelBoxes_[n] || channelBoxes_[n]->isEnabled()) continue;
      surveyRow_->ShowRefusal(tr(kFifthTickRefused).arg(n + 1).arg(maxChannels_));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CInformationDlg::TickChannels(std::uint16_t mask) {
  // Unticking first keeps the count within four on the way.
  for (int n = 0; n < kChannelCount; ++n) {
    QCheckBox* box = channelBoxes_[static_cast<std::size_t>(n)];
    if (box->isChecked() && ((mask >> n) & 1) == 0) {
      box->setChecked(false);
      OnChannelToggled(n);
    }
  }
  for (int n = 0; n < kChannelCount; ++n) {
    QCheckBox* box = channelBoxes_[static_cast<std::size_t>(n)];
    if (!box->isChecked() && ((mask >> n) & 1) != 0 && checkedCount_ < maxChannels_) {
      box->setChecked(true);
      OnChannelToggled(n);
    }
  }
}

void CInformationDlg::SetSurveySource(const std::uint8_t* smf, std::size_t size) {
  if (smf != nullptr) surveyRow_->SetSource(smf, size);
}

void CInformationDlg::done(int result) {
  if (previewWindow_ != nullptr) previewWindow_->close();
  QDialog::done(result);
}

void CInformationDlg::SetPreviewSource(const std::uint8_t* smf, std::size_t size) {
  previewSmf_ = smf;
  previewSize_ = size;
  preview_->setEnabled(smf != nullptr);
}

CPreviewWnd* CInformationDlg::PreviewWindow() const {
  return previewWindow_ != nullptr && previewWindow_->isVisible() ? previewWindow_ : nullptr;
}

void CInformationDlg::OnPreview() {
  if (previewSmf_ == nullptr) return;
  if (previewWindow_ == nullptr) {
    previewWindow_ = new CPreviewWnd(this);
    // Opened first where the Load Option group stays in sight; where the
    // user moves it afterwards, it stays.
    const QRect group = DialogRect(kLoadOptionX, kLoadOptionY, kLoadOptionWidth, kLoadOptionHeight);
    previewWindow_->PlaceClearOf(QRect(mapToGlobal(group.topLeft()), group.size()));
  }
  previewWindow_->show();
  UpdatePreview();
  previewWindow_->raise();
  previewWindow_->activateWindow();
}

void CInformationDlg::UpdatePreview() {
  if (PreviewWindow() == nullptr || previewSmf_ == nullptr) return;
  // No ticked channel keeps every channel in the converter; the preview
  // then shows what OK would not allow, so it waits for a tick.
  if (channelMask_ == 0) return;
  std::vector<std::uint8_t> velm;
  if (Arranging()) {
    // The arranged song: its voices, the song's notes no voice took in grey.
    Arrangement arrangement;
    if (!ArrangeSmf(previewSmf_, previewSize_, channelMask_, arrangement)) return;
    RollModel model = RollFromSmf(arrangement.smf.data(), arrangement.smf.size(), 0x000F, sourceName_, &velm);
    model.context.clear();
    for (const SongNote& n : arrangement.untaken)
      AddContextNote(model, n.start / 1000.0, n.end / 1000.0, n.key, n.channel, n.velocity);
    if (!model.hasSequence) velm.clear();
    previewWindow_->SetModel(std::move(model));
    previewWindow_->SetSound(std::move(velm));
    return;
  }
  RollModel model = RollFromSmf(previewSmf_, previewSize_, channelMask_, sourceName_, &velm);
  if (!model.hasSequence) velm.clear();
  previewWindow_->SetModel(std::move(model));
  previewWindow_->SetSound(std::move(velm));
}

void CInformationDlg::MarkField(std::size_t i) {
  QLineEdit* edit = fields_[i];
  const QString text = edit->text();
  // A field as it was opened keeps its bytes; an edited one is encoded, the
  // U+FFFD of bytes that were not CP932 dropped (OK does the same).
  QString typed;
  if (text != shown_[i]) {
    typed = text;
    typed.remove(QChar::ReplacementCharacter);
  }
  const QString unstorable = typed.isEmpty() ? QString() : UnstorableCharacters(typed);
  std::optional<std::string> bytes;
  if (text == shown_[i]) bytes = texts_[i];
  else if (unstorable.isEmpty()) bytes = EncodeCp932(typed);
  const SlotFit fit = IsSlotField(kInfoFields[i]) && bytes ? FitInSlot(*bytes) : SlotFit{};
  const bool cut = fit.Cut();
  const bool marked = cut || !unstorable.isEmpty();
  edit->setProperty(kCutProperty, cut);
  edit->setProperty(kUnstorableProperty, unstorable);
  if (!marked && edit->styleSheet().isEmpty()) return;
  edit->setStyleSheet(marked ? kMarkStyle : "");
  QString tip;
  if (!unstorable.isEmpty()) {
    QStringList named;
    for (qsizetype c = 0; c < unstorable.size(); c += unstorable[c].isHighSurrogate() ? 2 : 1)
      named << "\u201C" + unstorable.mid(c, unstorable[c].isHighSurrogate() ? 2 : 1) + "\u201D";
    tip = QString::fromUtf8(FillText(LoadResourceString(kIdsUnstorableText), {kInfoFieldTexts[i].label})) + " " +
          named.join(", ");
  } else if (cut) {
    tip =
        QString::fromUtf8(FillText(LoadResourceString(kIdsSlotCut), {kInfoFieldTexts[i].label, std::to_string(fit.kept),
                                                                     std::to_string(fit.characters)}));
  }
  edit->setToolTip(WrappedToolTip(tip));
}

bool CInformationDlg::ConfirmNoteless() {
  if (outputPath_.empty() || !surveyRow_->TickedHoldNoNotes()) return true;
  const QString output = QFile::decodeName(QByteArray::fromStdString(outputPath_));
  if (!QFileInfo::exists(output)) return true;
  const std::uint16_t suggestion = surveyRow_->Suggestion();
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(LoadResourceString(kIdsAppTitle)),
                  tr("The ticked channels hold no notes: OK would replace %1 with a file without notes.").arg(output),
                  QMessageBox::NoButton, this);
  box.setObjectName("replaceNoteless");
  QPushButton* convert = box.addButton(tr("Convert anyway"), QMessageBox::DestructiveRole);
  QPushButton* suggest = nullptr;
  if (suggestion != 0) {
    suggest = box.addButton(tr("Suggest"), QMessageBox::ActionRole);
    suggest->setToolTip(surveyRow_->SuggestButton()->toolTip());
    box.setInformativeText(tr("Suggest ticks channels %1.").arg(QString::fromStdString(ChannelNumbers(suggestion))));
  }
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(suggest != nullptr ? suggest : cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == convert) return true;
  if (suggest != nullptr && box.clickedButton() == suggest) TickChannels(suggestion);
  return false;
}

bool CInformationDlg::IsMarkedCut(InfoField field) const {
  return fields_[Index(field)]->property(kCutProperty).toBool();
}

QString CInformationDlg::MarkedUnstorable(InfoField field) const {
  return fields_[Index(field)]->property(kUnstorableProperty).toString();
}

void CInformationDlg::accept() {
  // The texts first: an edited text that CP932 cannot hold keeps the dialog
  // open, with nothing taken. A field left as it was opened keeps its bytes
  // exactly (a round trip through Unicode would change CP932's duplicate
  // codes and lose bytes that are not CP932).
  std::array<std::string, kInfoFieldCount> taken;
  for (const InfoField field : kInfoFields) {
    const std::size_t i = Index(field);
    QString text = fields_[i]->text();
    if (text == shown_[i]) {
      taken[i] = texts_[i];
      continue;
    }
    // U+FFFD marks bytes that were not CP932; the edited text replaces them.
    text.remove(QChar::ReplacementCharacter);
    std::optional<std::string> bytes = EncodeCp932(text);
    if (!bytes) {
      messageBox_.ShowMessage(LoadResourceString(kIdsAppTitle),
                              FillText(LoadResourceString(kIdsUnstorableText), {kInfoFieldTexts[i].label}));
      fields_[i]->setFocus();
      return;
    }
    taken[i] = std::move(*bytes);
  }

  if (!ConfirmNoteless()) return;

  const int contentsPosition = contentsTypeList_->currentIndex();
  if (contentsPosition >= 0 && contentsPosition < static_cast<int>(kContentsTypeCodes.size())) {
    contentsType_ = kContentsTypeCodes[static_cast<std::size_t>(contentsPosition)];
  }
  const int copyPosition = copyStatusList_->currentIndex();
  copyStatus_ = (copyPosition == 1 || copyPosition == 2) ? kCopyStatusCodes[static_cast<std::size_t>(copyPosition)]
                                                         : kCopyStatusSaveOkCopyOk;
  texts_ = std::move(taken);
  QDialog::accept();
}

}  // namespace orvanex
