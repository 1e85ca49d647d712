// Start-up: the program directory, the song-information defaults, the
// stored settings and the main window; a path on the command line is not
// converted.
#include "app/OrvanexApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/MainFrame.h"
#include "app/OrvanexView.h"
#include "gui/InformationDlg.h"
#include "job/ProgramDirectory.h"
#include "songinfo/SongInfoDefaults.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/PrivateSettings.h"
#include "tests/support/SongFile.h"

using orvanex::CInformationDlg;
using orvanex::COrvanexApp;
using orvanex::DefaultSongInfo;
using orvanex::test::ModalAnswers;

namespace {

// Opens the store anew on each call. QSettings cannot be copied; returning it this way works
// because the object is built directly in the caller's place.
QSettings StoredSettings() { return QSettings(COrvanexApp::kSettingsKey, "QB1 SMF to VELM converter"); }

}  // namespace

// Start-up fills the global DefaultSongInfo and reads stored settings, and both outlast a single
// COrvanexApp. The tests therefore clear them in between, and each one starts its own app object.
class OrvanexAppTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { orvanex::test::UsePrivateSettings(); }
  void init() { StoredSettings().clear(); }
  // Runs after each test, failed ones included. Without the reset a default from one songinfo.dat
  // would stay in force in the next test, because loading changes only the fields whose tags it
  // finds.
  void cleanup() {
    DefaultSongInfo = orvanex::SongInfoDefaults{};
    StoredSettings().clear();
  }
  void StartsBesideItsExecutableWithoutSongInfoDat();
  void ReadsSongInfoDatFromTheProgramDirectory();
  void KeepsAtMostFourRecentFiles();
  void PathsOnTheCommandLineAreConvertedAsIfDropped();
  void InstalledUnderUsrUsesTheUsersFolders();
};

void OrvanexAppTest::StartsBesideItsExecutableWithoutSongInfoDat() {
  const QString here = QCoreApplication::applicationDirPath() + "/";
  // A songinfo.dat beside the test program would fill the defaults and make the checks for empty
  // texts fail for the wrong reason.
  QVERIFY(!QFile::exists(here + "songinfo.dat"));
  COrvanexApp app;
  // Without a second argument the program directory is the folder of the running executable; the
  // tests below pass their own.
  QVERIFY(app.InitInstance({}));
  QCOMPARE(QString::fromStdString(orvanex::ProgramDirectory), here);
  QVERIFY(app.MainFrame() != nullptr);
  QVERIFY(app.MainFrame()->isVisible());
  QCOMPARE(app.MainFrame()->windowTitle(), QString("QB1 SMF to VELM Converter"));
  for (const std::string* text : {&DefaultSongInfo.Vendor(), &DefaultSongInfo.Title(), &DefaultSongInfo.Copyright(),
                                  &DefaultSongInfo.UpdatedDate()}) {
    QVERIFY(text->empty());
  }
  QCOMPARE(int(DefaultSongInfo.CopyStatus()), 0);
  QCOMPARE(int(DefaultSongInfo.ContentsType()), 0);
  QVERIFY(app.MainFrame()->View()->Pane()->toPlainText().isEmpty());
}

void OrvanexAppTest::ReadsSongInfoDatFromTheProgramDirectory() {
  QTemporaryDir dir;
  QFile file(dir.filePath("songinfo.dat"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The first four bytes of a line are the tag and the rest is the value, so the comma and the
  // space stay in the title while the CR LF is dropped.
  file.write("[VN]Orvanex\r\n[ST]Evening, song\r\n");
  file.close();
  COrvanexApp app;
  QVERIFY(app.InitInstance({}, dir.path().toStdString() + "/"));
  QCOMPARE(DefaultSongInfo.Vendor(), std::string("Orvanex"));
  QCOMPARE(DefaultSongInfo.Title(), std::string("Evening, song"));
}

void OrvanexAppTest::KeepsAtMostFourRecentFiles() {
  {
    // This object ends with the block, before the app starts, and its destructor writes out
    // pending changes.
    QSettings settings = StoredSettings();
    settings.beginGroup("Recent File List");
    // Five entries, one more than the list holds: File1 to File4 are kept in their order and File5
    // is left out.
    for (int n = 1; n <= 5; ++n) settings.setValue(QString("File%1").arg(n), QString("/music/%1.mid").arg(n));
  }
  QTemporaryDir dir;
  COrvanexApp app;
  QVERIFY(app.InitInstance({}, dir.path().toStdString() + "/"));
  QCOMPARE(app.RecentFiles(), QStringList({"/music/1.mid", "/music/2.mid", "/music/3.mid", "/music/4.mid"}));
}

// A deliberate departure from the single-document start-up: the desktop's
// "Open with" hands the files over, and each is converted in turn.
void OrvanexAppTest::PathsOnTheCommandLineAreConvertedAsIfDropped() {
  QTemporaryDir dir;
  const QString first = dir.filePath("first.mid");
  const QString second = dir.filePath("second.mid");
  QVERIFY(orvanex::test::WriteSongFile(first.toStdString()));
  QVERIFY(orvanex::test::WriteSongFile(second.toStdString()));
  QStringList titles;
  ModalAnswers answers;
  for (int n = 0; n < 2; ++n) {
    // Registered before start-up, since the dialogs may open as soon as the app handles its paths.
    answers.Add<CInformationDlg>([&titles](CInformationDlg& d) {
      titles.append(d.windowTitle());
      d.OkButton()->click();
    });
  }
  // Relative names are taken from the working folder, as a drop's are whole.
  QDir::setCurrent(dir.path());
  COrvanexApp app;
  // One relative name and one full path: both dialogs must show full paths, so "first.mid" has to
  // be completed with the working folder.
  QVERIFY(app.InitInstance({"first.mid", second}, dir.path().toStdString() + "/"));
  QVERIFY(app.MainFrame()->isVisible());
  QTRY_COMPARE(answers.Answered(), 2);
  QCOMPARE(titles, QStringList({"Information - " + first, "Information - " + second}));
  // The second dialog is answered before its output is written, so the file is waited for. The
  // first needs no wait of its own, as the files are converted in turn.
  QTRY_VERIFY(QFile::exists(dir.filePath("second.vlm")));
  QVERIFY(QFile::exists(dir.filePath("first.vlm")));
  QVERIFY(app.MainFrame()->View()->Pane()->toPlainText().startsWith("IN:\t" + first));
}

// Installed under /usr the log and the defaults are the user's; the
// program directory decides, whatever is writable.
void OrvanexAppTest::InstalledUnderUsrUsesTheUsersFolders() {
  QTemporaryDir home;
  // Only the settings folder is made here; the state folder is left out so that the last check can
  // show that start-up creates it.
  QDir(home.path()).mkpath("config/orvanex");
  QFile defaults(home.filePath("config/orvanex/songinfo.dat"));
  QVERIFY(defaults.open(QIODevice::WriteOnly));
  defaults.write("[VN]From the user's folder\n");
  defaults.close();
  qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
  qputenv("XDG_STATE_HOME", home.filePath("state").toUtf8());
  COrvanexApp app;
  QVERIFY(app.InitInstance({}, "/usr/lib/orvanex/"));
  // Both variables are removed before the comparisons, because a failing QCOMPARE returns at once
  // and would leave them set for the rest of the process.
  qunsetenv("XDG_CONFIG_HOME");
  qunsetenv("XDG_STATE_HOME");
  QCOMPARE(DefaultSongInfo.Vendor(), std::string("From the user's folder"));
  QCOMPARE(QString::fromStdString(app.MainFrame()->View()->LogFilePath()), home.filePath("state/orvanex/KqcQB1.log"));
  QVERIFY(QDir(home.filePath("state/orvanex")).exists());  // made for the first job
}

// The application object made here also gives applicationDirPath() its value, which the first test
// compares with ProgramDirectory.
QTEST_MAIN(OrvanexAppTest)
#include "OrvanexApp_test.moc"
