// Renders the pictures of the README: the main window with the log of
// converted examples, the Information dialog of the first of them (also with
// channels 3 and 4 alone ticked, its warning), and the Preview window of its
// VELM file (also zoomed and scrolled).
//   orvanex_screenshots <examples folder> <output folder>
// Run on the offscreen platform; every picture is QWidget::grab() of the
// window's contents (no window-manager frame).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

#include "app/MainFrame.h"
#include "app/OrvanexApp.h"
#include "app/OrvanexView.h"
#include "gui/InformationDlg.h"
#include "gui/PreviewWnd.h"

namespace {

constexpr const char* kSongs[] = {"evening_song.mid", "scale.mid", "phrases.mid"};

// Copies the example songs and songinfo.dat into a fresh folder, so that the
// generated files and the log stay out of the source tree.
bool PrepareFolder(const QDir& examples, const QString& folder) {
  QDir(folder).removeRecursively();
  if (!QDir().mkpath(folder)) return false;
  for (const char* name : kSongs) {
    if (!QFile::copy(examples.filePath(name), folder + "/" + name)) return false;
  }
  return QFile::copy(examples.filePath("songinfo.dat"), folder + "/songinfo.dat");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <examples folder> <output folder>\n", argv[0]);
    return 2;
  }
  const QDir examples(QString::fromLocal8Bit(argv[1]));
  const QDir output(QString::fromLocal8Bit(argv[2]));
  const QString folder = QDir::tempPath() + "/orvanex-examples";
  if (!PrepareFolder(examples, folder)) {
    std::fprintf(stderr, "%s: cannot copy the examples to %s\n", argv[0], qPrintable(folder));
    return 1;
  }

  orvanex::COrvanexApp app;
  if (!app.InitInstance({}, QFile::encodeName(folder + "/").toStdString())) return 1;
  orvanex::CMainFrame* frame = app.MainFrame();

  // Answers every Information dialog with OK, taking the picture of the first.
  bool ok = true;
  int dialogs = 0;
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<orvanex::CInformationDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    if (dialogs++ == 0) {
      ok = dialog->grab().save(output.filePath("information-dialog.png")) && ok;
      // The warning state: channels 3 and 4 alone hold no note.
      for (int n : {0, 1}) dialog->ChannelBox(n)->click();
      ok = dialog->grab().save(output.filePath("information-dialog-warning.png")) && ok;
      for (int n : {0, 1}) dialog->ChannelBox(n)->click();
    }
    dialog->OkButton()->click();
  });
  answer.start();

  QStringList paths;
  for (const char* name : kSongs) paths.append(folder + "/" + name);
  QTimer::singleShot(0, [&] {
    frame->OnDropFiles(paths);
    ok = frame->grab().save(output.filePath("main-window.png")) && ok;
    // What a double-click on the first OUT: line opens.
    orvanex::CPreviewWnd* preview =
        frame->View()->OpenPreview(QFile::encodeName(folder + "/evening_song.vlm").toStdString());
    preview->resize(900, 470);
    preview->FitNotes();
    ok = preview->grab().save(output.filePath("preview-window.png")) && ok;
    // Zoomed in time and keys and scrolled: the title, the legend and the
    // axes stay.
    for (int i = 0; i < 3; ++i) preview->ZoomIn();
    preview->ZoomKeys(2);
    preview->ScrollArea()->horizontalScrollBar()->setValue(preview->ScrollArea()->horizontalScrollBar()->maximum() / 2);
    preview->ScrollArea()->verticalScrollBar()->setValue(preview->ScrollArea()->verticalScrollBar()->maximum() / 3);
    ok = preview->grab().save(output.filePath("preview-window-scrolled.png")) && ok;
    preview->close();
    QApplication::quit();
  });
  QApplication::exec();
  if (!ok || dialogs != static_cast<int>(std::size(kSongs))) {
    std::fprintf(stderr, "%s: the pictures could not be written\n", argv[0]);
    return 1;
  }
  return 0;
}
