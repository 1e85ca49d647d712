#include "app/OrvanexView.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <cstdlib>
#include <vector>

#include "gui/DialogUnits.h"
#include "gui/PreviewWnd.h"
#include "gui/ProgramSettings.h"
#include "save/FileSystem.h"
#include "save/InputFile.h"
#include "job/ProgramDirectory.h"
#include "midi/SmfReader.h"
#include "base/ResourceStrings.h"
#include "roll/RollModel.h"
#include "qb1/Qb1CheckFactory.h"

namespace orvanex {
namespace {

// Black on white, like an editable field, although the pane is read-only.
QPalette FormPalette(QPalette palette) {
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Window, Qt::white);
    palette.setColor(group, QPalette::Base, Qt::white);
    palette.setColor(group, QPalette::WindowText, Qt::black);
    palette.setColor(group, QPalette::Text, Qt::black);
  }
  return palette;
}

// The settings key of the folder the open-file dialog starts in.
constexpr const char* kConvertFolderKey = "Settings/Convert Folder";

// The log file of the installation, its folder made when it is the user's
// state folder (a folder that cannot be made leaves the log unwritten, as
// any log that cannot be opened).
std::string InstalledLogPath() {
  const ProgramPlaces places = PlacesFor(ProgramDirectory);
  (void)CreateFolders(places.logFolder, 0700);
  return places.logFile;
}

// The line under a failure line: the reason, and for a VELM file given to
// Convert, where it can be opened.
std::string ReasonLine(std::string_view reason) {
  std::string line = ReasonLogLine(reason);
  if (reason.ends_with(kVelmNotSmfText)) line += "; File > Preview opens it";
  return line;
}

}  // namespace

COrvanexView::COrvanexView(COrvanexDoc& document, QWidget* parent)
    : QWidget(parent),
      document_(document),
      pane_(new QPlainTextEdit(this)),
      messageBox_(this),
      converter_(messageBox_, this),
      logPath_(InstalledLogPath()),
      logFile_(logPath_),
      job_(converter_, Qb1CheckFactory(), *this, messageBox_, &logFile_) {
  setObjectName(QString::number(kFormNumber));
  setFont(FormFont());
  setPalette(FormPalette(palette()));
  setAutoFillBackground(true);
  setFixedSize(FormSize());

  pane_->setObjectName(QString::number(kPaneNumber));
  pane_->setGeometry(DialogRect(0, 0, kFormWidth, kFormHeight - 1));
  pane_->setReadOnly(true);
  pane_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  pane_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  pane_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pane_->setPalette(FormPalette(pane_->palette()));
  pane_->setUndoRedoEnabled(false);
  // Tab stops every 32 horizontal units, as in a multi-line edit control.
  pane_->setTabStopDistance(DialogUnitsX(32));
  // Files dropped on the pane go to the main window's drop handler.
  pane_->setAcceptDrops(false);
  pane_->viewport()->setAcceptDrops(false);
  pane_->installEventFilter(this);
  pane_->viewport()->installEventFilter(this);
  setFocusProxy(pane_);
  HideCaret();
  job_.SetReasonLines(ReasonLine);
}

COrvanexView::~COrvanexView() {
  for (const QPointer<CPreviewWnd>& window : previews_) delete window.data();
}

std::vector<CPreviewWnd*> COrvanexView::Previews() const {
  std::vector<CPreviewWnd*> open;
  for (const QPointer<CPreviewWnd>& window : previews_)
    if (window != nullptr) open.push_back(window.data());
  return open;
}

QSize COrvanexView::FormSize() { return {DialogUnitsX(kFormWidth), DialogUnitsY(kFormHeight)}; }

void COrvanexView::ConvertFile(const std::string& inputPath) {
  // The next open-file dialog starts where this file is.
  const QFileInfo input(QFile::decodeName(QByteArray::fromStdString(inputPath)));
  ProgramSettings().setValue(kConvertFolderKey, input.absolutePath());
  job_.ConvertFile(inputPath);
}

std::optional<std::string> COrvanexView::ChooseFile(const char* suffix, const QStringList& filters,
                                                    const QString& selected) {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(suffix);
  dialog.setNameFilters(filters);
  // Where the last file converted is (kept in the settings).
  const QString folder = ProgramSettings().value(kConvertFolderKey).toString();
  if (!folder.isEmpty() && QDir(folder).exists()) dialog.setDirectory(folder);
  if (!selected.isEmpty()) dialog.selectFile(selected);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return QFile::encodeName(chosen.front()).toStdString();
}

void COrvanexView::OnFileConvert() {
  if (const auto path =
          ChooseFile("mid", {"MIDI Files (*.mid *.midi)", "Standard MIDI File (*.mid)", "All Files (*.*)"}, "*.mid"))
    ConvertFile(*path);
}

void COrvanexView::OnFilePreview() {
  if (const auto path = ChooseFile("vlm", {"VELM File (*.vlm)", "All Files (*.*)"}, QString())) OpenPreview(*path);
}

CPreviewWnd* COrvanexView::OpenPreview(const std::string& path) {
  RollModel model;
  std::vector<std::uint8_t> velm;
  std::uint8_t* data = nullptr;
  std::size_t length = 0;
  if (ReadWholeFile(DefaultFileSystem(), path, &data, &length) == ReadResult::kOk) {
    model = RollFromVelm(data, length, path);
    if (model.hasSequence) velm.assign(data, data + length);
    std::free(data);
  } else {
    model.fileName = path;
    model.problems.push_back("the file cannot be read");
  }
  // A window of its own, without a parent, so that an Information dialog
  // (modal to the main window only) leaves it usable; closed with the view.
  auto* window = new CPreviewWnd(nullptr);
  window->setAttribute(Qt::WA_DeleteOnClose);
  previews_.push_back(window);
  window->SetModel(std::move(model));
  window->SetSound(std::move(velm));
  window->show();
  return window;
}

std::optional<std::string> COrvanexView::OutputPathOfLine(const QString& line) {
  // "OUT:<tab>path<tab>VELM size = ..."
  const QStringList fields = line.split('\t');
  if (fields.size() < 2 || fields[0] != "OUT:" || fields[1].isEmpty()) return std::nullopt;
  return fields[1].toStdString();
}

void COrvanexView::AppendLine(std::string_view text) {
  const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QTextDocument* document = pane_->document();
  // Positions count characters; a line end is one position in the pane.
  const int length = document->characterCount() - 1;
  const QTextCursor old = pane_->textCursor();
  int anchor = old.anchor();
  int position = old.position();
  if (std::min(anchor, position) >= length) {
    const int grown = static_cast<int>(line.size()) + 1;
    anchor += grown;
    position += grown;
  }
  QTextCursor end(document);
  end.movePosition(QTextCursor::End);
  end.insertText(line + QChar('\n'));

  QTextCursor selection(document);
  selection.setPosition(anchor);
  selection.setPosition(position, QTextCursor::KeepAnchor);
  pane_->setTextCursor(selection);
  pane_->ensureCursorVisible();
}

void COrvanexView::HideCaret() { pane_->setCursorWidth(0); }

bool COrvanexView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pane_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (const auto path = OutputPathOfLine(pane_->cursorForPosition(at).block().text())) {
      OpenPreview(*path);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orvanex
