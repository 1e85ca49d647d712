#include "app/OrvanexApp.h"

#include <QSettings>

#include <string>

#include "app/MainFrame.h"
#include "app/OrvanexDoc.h"
#include "job/ProgramDirectory.h"
#include "job/ResourceStrings.h"
#include "songinfo/SongInfoDefaults.h"
#include "songinfo/SongInfoDefaultsFile.h"

namespace orvanex {

COrvanexApp::COrvanexApp() = default;

COrvanexApp::~COrvanexApp() = default;

bool COrvanexApp::InitInstance(const QStringList& arguments) {
  return InitInstance(arguments, ReadProgramDirectory());
}

bool COrvanexApp::InitInstance(const QStringList& arguments, const std::string& programDirectory) {
  const std::string defaultsName(LoadResourceString(kIdsSongInfoFile));
  ProgramDirectory = programDirectory;
  // Without the file the program runs with empty defaults.
  (void)LoadSongInfoDefaults(DefaultSongInfo, ProgramDirectory + defaultsName);
  LoadStdProfileSettings();

  // A path on the command line would only be opened as the empty document:
  // the document holds nothing, so it is not even read.
  (void)arguments;
  document_ = std::make_unique<COrvanexDoc>();
  frame_ = std::make_unique<CMainFrame>(*document_);
  frame_->show();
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
