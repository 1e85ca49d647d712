/*
 * Builds the main window around one view and turns menu commands, file drops and the first show
 * into calls on it. The constructor makes the view first, because CreateMenu connects actions
 * straight to its methods. A drop passes through DroppedPaths and a zero-delay timer to
 * OnDropFiles, which hands the paths to the view one by one. The size is fixed twice: at creation,
 * and again on the first show, when OnInitialUpdate fits it to the form.
 */
#include "app/MainFrame.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <string_view>

#include "app/AboutDlg.h"
#include "app/OrvanexView.h"
#include "app/ProgramIcon.h"
#include "base/ResourceStrings.h"

namespace orvanex {
namespace {

// The main window's title: the first part of the document-type string.
QString ApplicationTitle() {
  const std::string_view description = LoadResourceString(kIdrMainFrame);
  // Without a line break, find gives npos and substr then takes the whole string.
  const std::string_view title = description.substr(0, description.find('\n'));
  return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

// The local paths of a drop, in drop order; other kinds of address are no
// files and are left out.
QStringList DroppedPaths(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  return paths;
}

}  // namespace

CMainFrame::CMainFrame(COrvanexDoc& document)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      view_(new COrvanexView(document, this)) {
  setWindowTitle(ApplicationTitle());
  setWindowIcon(ProgramIcon());
  CreateMenu();
  setCentralWidget(view_);

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centred by the creation size: on a 1920 by 1080 screen the corner lands at 960 - 337 = 623 and
  // 540 - 192 = 348.
  move(screen.width() / 2 - kWidth / 2, screen.height() / 2 - kHeight / 2);
  setFixedSize(kWidth, kHeight);
  setAcceptDrops(true);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateMenu() {
  QMenu* file = menuBar()->addMenu("&File");
  QAction* convert = file->addAction("&Convert");
  // Command finds an action by the number stored here.
  convert->setData(kIdFileConvert);
  convert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(convert, &QAction::triggered, view_, &COrvanexView::OnFileConvert);
  QAction* preview = file->addAction("&Preview...");
  preview->setData(kIdFilePreview);
  connect(preview, &QAction::triggered, view_, &COrvanexView::OnFilePreview);
  file->addSeparator();
  QAction* exit = file->addAction("E&xit");
  exit->setData(kIdAppExit);
  exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* help = menuBar()->addMenu("&Help");
  QAction* about = help->addAction("&About SMF to VELM Converter...");
  about->setData(kIdAppAbout);
  connect(about, &QAction::triggered, this, &CMainFrame::OnAppAbout);
}

QAction* CMainFrame::Command(int number) const {
  for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
    for (QAction* action : menu->actions()) {
      // Separators are given no number and read as 0, so they are passed over explicitly.
      if (action->data().toInt() == number && !action->isSeparator()) return action;
    }
  }
  return nullptr;
}

void CMainFrame::showEvent(QShowEvent* event) {
  // Show events come again, for instance after the window was hidden; the fitting belongs to the
  // first one alone.
  if (!shown_) {
    shown_ = true;
    OnInitialUpdate();
  }
  QMainWindow::showEvent(event);
}

void CMainFrame::OnInitialUpdate() {
  // Shrink, never grow, to the menu bar plus the view's form.
  const QSize form = COrvanexView::FormSize();
  const int menuHeight = menuBar()->sizeHint().height();
  // With a form of 600 by 350 and a menu bar 22 high, 674 by 384 becomes 600 by 372.
  const QSize fitted(std::min(width(), form.width()), std::min(height(), form.height() + menuHeight));
  setFixedSize(fitted);
  view_->HideCaret();
}

void CMainFrame::OnAppAbout() {
  CAboutDlg about(QFile::decodeName(QByteArray::fromStdString(view_->LogFilePath())), this);
  about.exec();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  // Read out now, because the mime data belongs to the drop and may be gone when the timer fires;
  // the lambda keeps its own copy of the list.
  const QStringList paths = DroppedPaths(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  // The conversions, with their dialogs, run after the drop has been
  // accepted, so that the program the files came from is not held up.
  QTimer::singleShot(0, this, [this, paths] { OnDropFiles(paths); });
}

void CMainFrame::OnDropFiles(const QStringList& paths) {
  raise();
  activateWindow();
  for (const QString& path : paths) view_->ConvertFile(QFile::encodeName(path).toStdString());
}

}  // namespace orvanex
