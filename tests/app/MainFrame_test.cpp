// The main window: creation geometry and style, the fit to the view's form
// on first show, the menu, the About box and dropped files.
#include "app/MainFrame.h"

#include <QAction>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/AboutDlg.h"
#include "app/OrvanexDoc.h"
#include "app/OrvanexView.h"
#include "gui/InformationDlg.h"
#include "job/ProgramDirectory.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/PrivateSettings.h"
#include "tests/support/SongFile.h"

using orvanex::CAboutDlg;
using orvanex::CInformationDlg;
using orvanex::CMainFrame;
using orvanex::COrvanexDoc;
using orvanex::COrvanexView;
using orvanex::test::ModalAnswers;

namespace {

// Splits the pane's text at its line breaks. A text that ends in a break gives one more, empty
// entry, and an empty pane gives a single empty entry, so the expected counts below include it.
QStringList LogLines(const CMainFrame& frame) { return frame.View()->Pane()->toPlainText().split('\n'); }

// Sends the enter event and then the drop directly to the frame, as a drag would. Both events only
// point to `data`, which ends with this function, so the frame has to take the paths out while it
// handles the drop. A failing QVERIFY leaves only this helper; the calling test goes on.
void Drop(CMainFrame& frame, const QStringList& paths) {
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  QMimeData data;
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&frame, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&frame, &drop);
  QVERIFY(drop.isAccepted());
}

}  // namespace

// Each test builds its own document and frame, so window state does not carry over. The temporary
// folder and the global ProgramDirectory are shared, and files that one test writes are still
// there for the next.
class MainFrameTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void init();
  void CreatedCentredFixedWithoutMaximize();
  void FirstShowShrinksToTheFormAndHidesTheCaret();
  void MenuItemsCarryTheirCommandNumbers();
  void AboutBox();
  void ExitClosesTheWindow();
  void ThreeDroppedFilesAreConvertedInDropOrder();
  void DroppedPathLongerThan259CharactersIsHandedOnWhole();
  void DropWithoutFilesIsRefused();

 private:
  QTemporaryDir dir_;
};

// Qt Test calls this once, before the first test and so before any frame is made.
void MainFrameTest::initTestCase() { orvanex::test::UsePrivateSettings(); }

// Runs before each test. ProgramDirectory is set with its closing slash, and the About test
// expects the log file's path directly in this folder.
void MainFrameTest::init() {
  QVERIFY(dir_.isValid());
  orvanex::ProgramDirectory = dir_.path().toStdString() + "/";
}

void MainFrameTest::CreatedCentredFixedWithoutMaximize() {
  COrvanexDoc document;
  CMainFrame frame(document);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Half of the 674 x 384 creation size is 337 and 192, which centres the frame: on a 1920 x 1080
  // screen its corner is at (623, 348).
  QCOMPARE(frame.pos(), QPoint(screen.width() / 2 - 337, screen.height() / 2 - 192));
  QCOMPARE(frame.size(), QSize(674, 384));
  QCOMPARE(frame.minimumSize(), frame.maximumSize());  // no sizing border
  QCOMPARE(frame.windowTitle(), QString("QB1 SMF to VELM Converter"));
  const Qt::WindowFlags flags = frame.windowFlags();
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QVERIFY(flags & Qt::WindowMinimizeButtonHint);
  QVERIFY(flags & Qt::WindowSystemMenuHint);
  QVERIFY(flags & Qt::WindowTitleHint);
  QVERIFY(frame.acceptDrops());
}

void MainFrameTest::FirstShowShrinksToTheFormAndHidesTheCaret() {
  COrvanexDoc document;
  CMainFrame frame(document);
  const QPoint topLeft = frame.pos();
  frame.show();
  // The sizes are compared only once the window is really on screen, because the fit belongs to
  // the first show and not to the constructor.
  QVERIFY(QTest::qWaitForWindowExposed(&frame));
  const QSize form = COrvanexView::FormSize();
  QVERIFY(frame.width() <= 674 && frame.height() <= 384);
  QCOMPARE(frame.width(), form.width());
  // The menu bar takes its height from the frame, not from the view, so it is added to the form's
  // height alone and not to the width.
  QCOMPARE(frame.height(), form.height() + frame.menuBar()->height());
  QCOMPARE(frame.View()->size(), form);
  // QRect::bottom() is top + height - 1, so a view that reaches the lower edge of a 300-pixel
  // frame ends at 299.
  QCOMPARE(frame.View()->geometry().bottom(), frame.height() - 1);
  QCOMPARE(frame.minimumSize(), frame.maximumSize());
  // The corner stays where creation put it: the window shrinks to the right and bottom and is not
  // centred again.
  QCOMPARE(frame.pos(), topLeft);
  // A QPlainTextEdit with a cursor width of 0 draws no caret.
  QCOMPARE(frame.View()->Pane()->cursorWidth(), 0);
}

void MainFrameTest::MenuItemsCarryTheirCommandNumbers() {
  COrvanexDoc document;
  CMainFrame frame(document);
  const QList<QAction*> menus = frame.menuBar()->actions();
  QCOMPARE(menus.size(), 2);
  QCOMPARE(menus[0]->text(), QString("&File"));
  QCOMPARE(menus[1]->text(), QString("&Help"));
  const QList<QAction*> file = menus[0]->menu()->actions();
  // The separator counts as an action too: Convert, Preview, separator and Exit make four.
  QCOMPARE(file.size(), 4);
  QCOMPARE(file[0], frame.Command(CMainFrame::kIdFileConvert));
  QCOMPARE(file[0]->text(), QString("&Convert"));
  // Preview is an addition after Convert.
  QCOMPARE(file[1], frame.Command(CMainFrame::kIdFilePreview));
  QCOMPARE(file[1]->text(), QString("&Preview..."));
  QVERIFY(file[2]->isSeparator());
  QCOMPARE(file[3], frame.Command(CMainFrame::kIdAppExit));
  QCOMPARE(file[3]->text(), QString("E&xit"));
  QCOMPARE(menus[1]->menu()->actions(), QList<QAction*>{frame.Command(CMainFrame::kIdAppAbout)});
  // Plain numbers instead of the constants, so a changed constant value fails here even though the
  // checks above would still agree with each other. The action also carries its number as data.
  QCOMPARE(frame.Command(57664)->text(), QString("&About SMF to VELM Converter..."));
  QCOMPARE(frame.Command(32771)->data().toInt(), 32771);
  // The desktop's usual keys for open and quit.
  QCOMPARE(frame.Command(CMainFrame::kIdFileConvert)->shortcut(), QKeySequence("Ctrl+O"));
  QCOMPARE(frame.Command(CMainFrame::kIdAppExit)->shortcut(), QKeySequence("Ctrl+Q"));
}

void MainFrameTest::AboutBox() {
  COrvanexDoc document;
  CMainFrame frame(document);
  ModalAnswers answers;
  const QString log = dir_.filePath("KqcQB1.log");
  // The answer is registered before the trigger, because the box has to be answered while
  // trigger() runs: the count is compared right after it, without waiting.
  answers.Add<CAboutDlg>([&log](CAboutDlg& d) {
    QCOMPARE(d.windowTitle(), QString("About orvane"));
    QStringList texts;
    QStringList tips;
    for (QLabel* label : d.findChildren<QLabel*>()) {
      // Labels without text are left out, so one that showed only a picture would not disturb the
      // count of three.
      if (!label->text().isEmpty()) texts.append(label->text());
      if (!label->toolTip().isEmpty()) tips.append(label->toolTip());
    }
    QVERIFY(texts.contains("SMF to VELM Converter Ver.1.2.1"));
    QCOMPARE(texts.size(), 3);
    // Where the log goes: beside the program here; whole in the tooltip.
    QCOMPARE(tips, QStringList{log});
    QVERIFY(texts.last().startsWith("Log: "));
    QVERIFY(d.OkButton()->x() > d.width() / 2);
    d.OkButton()->click();
  });
  frame.Command(CMainFrame::kIdAppAbout)->trigger();
  QCOMPARE(answers.Answered(), 1);
  QCOMPARE(answers.LeftOpen(), 0);
}

void MainFrameTest::ExitClosesTheWindow() {
  COrvanexDoc document;
  CMainFrame frame(document);
  frame.show();
  frame.Command(CMainFrame::kIdAppExit)->trigger();
  // No event loop runs between the trigger and this check, so the window has to be closed within
  // the call.
  QVERIFY(!frame.isVisible());
}

void MainFrameTest::ThreeDroppedFilesAreConvertedInDropOrder() {
  // The names are out of alphabetical order on purpose of the check: a frame that sorted them
  // would convert a.mid first and fail.
  const QStringList paths = {dir_.filePath("b.mid"), dir_.filePath("a.mid"), dir_.filePath("c.mid")};
  for (const QString& path : paths) QVERIFY(orvanex::test::WriteSongFile(path.toStdString()));
  COrvanexDoc document;
  CMainFrame frame(document);
  frame.show();

  QStringList titles;
  ModalAnswers answers;
  for (int n = 0; n < 3; ++n) {
    // The answers are used up in the order they are added. `n` is captured by value so that each
    // one keeps its own number; the second cancels a.mid, which must not stop c.mid from being
    // converted.
    answers.Add<CInformationDlg>([&titles, n](CInformationDlg& d) {
      titles.append(d.windowTitle());
      (n == 1 ? d.CancelButton() : d.OkButton())->click();
    });
  }
  Drop(frame, paths);
  // QTRY_COMPARE keeps the event loop running until the values agree or its time is up, so
  // conversions that go on after Drop returns are waited for.
  QTRY_COMPARE(answers.Answered(), 3);
  // Three entries for b.mid, two for the cancelled a.mid, three for c.mid and the empty one after
  // the last break: 3 + 2 + 3 + 1 = 9.
  QTRY_COMPARE(LogLines(frame).size(), 9);

  QCOMPARE(titles,
           QStringList({"Information - " + paths[0], "Information - " + paths[1], "Information - " + paths[2]}));
  const QStringList lines = LogLines(frame);
  const QString bytes = QString::number(orvanex::test::SmallSong().size());
  QCOMPARE(lines[0], "IN:\t" + paths[0] + "\tSMF size = " + bytes + "[byte]");
  // Only the beginning is compared, as the test does not fix the size of the converted file.
  QVERIFY2(lines[1].startsWith("OUT:\t" + dir_.filePath("b.vlm") + "\tVELM size = "), qPrintable(lines[1]));
  QCOMPARE(lines[2], QString());
  QCOMPARE(lines[3], "Canceled to convert " + paths[1]);
  QCOMPARE(lines[4], QString());
  QCOMPARE(lines[5], "IN:\t" + paths[2] + "\tSMF size = " + bytes + "[byte]");
  QVERIFY2(lines[6].startsWith("OUT:\t" + dir_.filePath("c.vlm") + "\tVELM size = "), qPrintable(lines[6]));
  QCOMPARE(lines[7], QString());
  QCOMPARE(lines[8], QString());  // after the last line break
  QVERIFY(QFile::exists(dir_.filePath("b.vlm")));
  QVERIFY(!QFile::exists(dir_.filePath("a.vlm")));
  QVERIFY(QFile::exists(dir_.filePath("c.vlm")));
}

void MainFrameTest::DroppedPathLongerThan259CharactersIsHandedOnWhole() {
  // A path that a 259-character cut would turn into another file's name.
  QString folder = dir_.path();
  while (folder.size() < 250) folder += "/" + QString(40, 'd');
  // The folder now has at least 250 characters and the file name with its slash adds 28, so the
  // path has at least 278. It is built from 40-character parts because file systems limit the
  // length of a single name.
  QVERIFY(QDir().mkpath(folder));
  const QString path = folder + "/a-song-with-a-long-name.mid";
  QVERIFY(path.size() > 259);
  QVERIFY(orvanex::test::WriteSongFile(path.toStdString()));
  COrvanexDoc document;
  CMainFrame frame(document);

  ModalAnswers answers;
  answers.Add<CInformationDlg>([&path](CInformationDlg& d) {
    QCOMPARE(d.windowTitle(), "Information - " + path);
    d.OkButton()->click();
  });
  // The message comes only after OK in the Information dialog, so two modal windows are expected
  // for the one file.
  answers.Add<QMessageBox>([](QMessageBox& box) {
    QCOMPARE(box.windowTitle(), QString("QB1 SMF to VELM converter"));
    QCOMPARE(box.text(), QString("Too long file path"));
    box.button(QMessageBox::Ok)->click();
  });
  Drop(frame, {path});
  QTRY_COMPARE(answers.Answered(), 2);
  QTRY_COMPARE(LogLines(frame).size(), 3);
  const QString bytes = QString::number(orvanex::test::SmallSong().size());
  // The input line is logged before the refusal; no "OUT:" line follows it, only the empty line
  // and the entry after the last break.
  QCOMPARE(LogLines(frame), QStringList({"IN:\t" + path + "\tSMF size = " + bytes + "[byte]", "", ""}));
  QVERIFY(!QFile::exists(folder + "/a-song-with-a-long-name.vlm"));
}

void MainFrameTest::DropWithoutFilesIsRefused() {
  COrvanexDoc document;
  CMainFrame frame(document);
  QMimeData data;
  data.setText("not a file");
  QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Cleared before sending, so an accepted event afterwards can only come from its delivery to the
  // frame.
  enter.setAccepted(false);
  QApplication::sendEvent(&frame, &enter);
  QVERIFY(!enter.isAccepted());
}

// Supplies main() with the application object that widgets need and runs the private slots. As the
// Q_OBJECT class stands in a .cpp file, the file that moc generates is included after it.
QTEST_MAIN(MainFrameTest)
#include "MainFrame_test.moc"
