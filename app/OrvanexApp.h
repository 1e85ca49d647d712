#pragma once

#include <QStringList>
#include <memory>
#include <string>

#include "gui/ProgramSettings.h"

namespace orvanex {

class CMainFrame;
class COrvanexDoc;

// The application object: the start-up steps and the one document and main
// window of the run.
class COrvanexApp {
 public:
  static constexpr int kMaxRecentFiles = 4;
  static constexpr const char* kSettingsKey = orvanex::kSettingsKey;

  COrvanexApp();
  ~COrvanexApp();
  COrvanexApp(const COrvanexApp&) = delete;
  COrvanexApp& operator=(const COrvanexApp&) = delete;

  // Start-up: ProgramDirectory, the song-information defaults, the stored
  // settings, then the document and the main window, shown. `arguments`
  // are the command line without the program; a path there only names the
  // empty document and is not converted. False when no window could be made.
  bool InitInstance(const QStringList& arguments);
  // The same with the program directory given instead of taken from the
  // running executable (tests and the screenshot tool).
  bool InitInstance(const QStringList& arguments, const std::string& programDirectory);

  [[nodiscard]] CMainFrame* MainFrame() const { return frame_.get(); }
  // The recent-file list of the stored settings; nothing shows it.
  [[nodiscard]] const QStringList& RecentFiles() const { return recentFiles_; }

 private:
  void LoadStdProfileSettings();

  std::unique_ptr<COrvanexDoc> document_;
  std::unique_ptr<CMainFrame> frame_;
  QStringList recentFiles_;
};

}  // namespace orvanex
