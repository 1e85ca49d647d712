#include "app/OrvanexApp.h"

#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <string>

#include "app/MainFrame.h"
#include "app/OrvanexDoc.h"
#include "job/ProgramDirectory.h"
#include "base/ResourceStrings.h"
#include "songinfo/SongInfoDefaults.h"
#include "songinfo/SongInfoDefaultsFile.h"

namespace orvanex {

COrvanexApp::COrvanexApp() = default;

COrvanexApp::~COrvanexApp() = default;

bool COrvanexApp::InitInstance(const QStringList& arguments) { return InitInstance(arguments, ReadProgramDirectory()); }

bool COrvanexApp::InitInstance(const QStringList& arguments, const std::string& programDirectory) {
  ProgramDirectory = programDirectory;
  // songinfo.dat beside the program, or in the user's configuration folder
  // first when installed under /usr. Without one the program runs with
  // empty defaults.
  for (const std::string& path : PlacesFor(ProgramDirectory).songInfoFiles)
    if (LoadSongInfoDefaults(DefaultSongInfo, path)) break;
  LoadStdProfileSettings();

  document_ = std::make_unique<COrvanexDoc>();
  frame_ = std::make_unique<CMainFrame>(*document_);
  frame_->show();
  // Files named on the command line (a desktop's "Open with") are converted
  // one after another, as if dropped, once the event loop runs.
  QStringList paths;
  for (const QString& argument : arguments) paths.append(QFileInfo(argument).absoluteFilePath());
  if (!paths.isEmpty())
    QTimer::singleShot(0, frame_.get(), [frame = frame_.get(), paths] { frame->OnDropFiles(paths); });
  return true;
}

void COrvanexApp::LoadStdProfileSettings() {
  // The settings live under the application title, as the framework keeps
  // them; nothing in this program adds to the list, so it is only read.
  QSettings settings = ProgramSettings();
  settings.beginGroup("Recent File List");
  recentFiles_.clear();
  for (int n = 1; n <= kMaxRecentFiles; ++n) {
    const QString path = settings.value(QString("File%1").arg(n)).toString();
    if (!path.isEmpty()) recentFiles_.append(path);
  }
  settings.endGroup();
}

}  // namespace orvanex
