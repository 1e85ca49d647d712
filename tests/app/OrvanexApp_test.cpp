// Start-up: the program directory, the song-information defaults, the
// stored settings and the main window; a path on the command line is not
// converted.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/MainFrame.h"
#include "app/OrvanexApp.h"
#include "app/OrvanexView.h"
#include "job/ProgramDirectory.h"
#include "songinfo/SongInfoDefaults.h"
#include "tests/support/SongFile.h"

using orvanex::COrvanexApp;
using orvanex::DefaultSongInfo;

namespace {

QSettings StoredSettings() { return QSettings(COrvanexApp::kSettingsKey, "QB1 SMF to VELM converter"); }

}  // namespace

class OrvanexAppTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() { StoredSettings().clear(); }
  void cleanup() {
    DefaultSongInfo = orvanex::SongInfoDefaults{};
    StoredSettings().clear();
  }
  void StartsBesideItsExecutableWithoutSongInfoDat();
  void ReadsSongInfoDatFromTheProgramDirectory();
  void KeepsAtMostFourRecentFiles();
  void PathOnTheCommandLineIsNotConverted();
};

void OrvanexAppTest::StartsBesideItsExecutableWithoutSongInfoDat() {
  const QString here = QCoreApplication::applicationDirPath() + "/";
  QVERIFY(!QFile::exists(here + "songinfo.dat"));
  COrvanexApp app;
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
  file.write("[VN]Orvanex\r\n[ST]Evening, song\r\n");
  file.close();
  COrvanexApp app;
  QVERIFY(app.InitInstance({}, dir.path().toStdString() + "/"));
  QCOMPARE(DefaultSongInfo.Vendor(), std::string("Orvanex"));
  QCOMPARE(DefaultSongInfo.Title(), std::string("Evening, song"));
}

void OrvanexAppTest::KeepsAtMostFourRecentFiles() {
  {
    QSettings settings = StoredSettings();
    settings.beginGroup("Recent File List");
    for (int n = 1; n <= 5; ++n) settings.setValue(QString("File%1").arg(n), QString("/music/%1.mid").arg(n));
  }
  QTemporaryDir dir;
  COrvanexApp app;
  QVERIFY(app.InitInstance({}, dir.path().toStdString() + "/"));
  QCOMPARE(app.RecentFiles(), QStringList({"/music/1.mid", "/music/2.mid", "/music/3.mid", "/music/4.mid"}));
}

void OrvanexAppTest::PathOnTheCommandLineIsNotConverted() {
  QTemporaryDir dir;
  const QString song = dir.filePath("given.mid");
  QVERIFY(orvanex::test::WriteSongFile(song.toStdString()));
  COrvanexApp app;
  QVERIFY(app.InitInstance({song}, dir.path().toStdString() + "/"));
  QCoreApplication::processEvents();
  QVERIFY(app.MainFrame()->isVisible());
  QVERIFY(app.MainFrame()->View()->Pane()->toPlainText().isEmpty());
  QVERIFY(!QFile::exists(dir.filePath("given.vlm")));
  QVERIFY(!QFile::exists(dir.filePath("KqcQB1.log")));
}

QTEST_MAIN(OrvanexAppTest)
#include "OrvanexApp_test.moc"
