// The main view: the log pane with its caret rule, and the Convert command
// with its open-file dialog.
#include "app/OrvanexView.h"

#include <QDir>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <string>

#include "app/OrvanexDoc.h"
#include "gui/InformationDlg.h"
#include "gui/PreviewWnd.h"
#include "job/ProgramDirectory.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/PrivateSettings.h"
#include "tests/support/SongFile.h"

using orvanex::CInformationDlg;
using orvanex::COrvanexDoc;
using orvanex::COrvanexView;
using orvanex::test::ModalAnswers;

// Each test builds its own document and view, drives them through the public calls or simulated
// input, and compares the pane text, the windows and the files left behind. Modal dialogs are
// answered by handlers registered in ModalAnswers before the call that opens them, because that
// call does not return while a dialog is open.
class OrvanexViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { orvanex::test::UsePrivateSettings(); }
  void init();
  void PaneIsAReadOnlyWrappingLogOnWhite();
  void LinesEndWithALineBreak();
  void CaretAtTheEndFollowsNewLines();
  void SelectionInsideTheLogStaysAndIsScrolledIntoView();
  void ReversedSelectionKeepsItsDirection();
  // Qt Test runs the slots in the order declared here. This one expects that no log file exists
  // yet in the shared folder, so it has to stay ahead of the tests that convert a file.
  void CancellingTheOpenFileDialogLeavesTheLogUnchanged();
  void ChosenFileIsConverted();
  void TheDialogStartsInTheFolderOfTheLastFileConverted();
  void OutputPathOfLine_data();
  void OutputPathOfLine();
  void DoubleClickOnAnOutLineOpensItsPreview();
  void PreviewInTheDialogUsesTheFileBeingConverted();
  void EveryFailureLineIsFollowedByItsReason_data();
  void EveryFailureLineIsFollowedByItsReason();
  void SaveFailureIsFollowedByItsReason();
  void ThePaneShowsNoCaretEvenAfterAClick();
  void APreviewOpenedEarlierStaysUsableWhileTheDialogIsOpen();

 private:
  // One folder for the whole run: a file written by one test is still there for the later ones, so
  // tests use different names or clean up where that matters.
  QTemporaryDir dir_;
};

// Runs before every test function and every data row. A failed check here makes Qt Test skip the
// test itself.
void OrvanexViewTest::init() {
  QVERIFY(dir_.isValid());
  // The log file goes beside the "program", here the temporary folder.
  orvanex::ProgramDirectory = dir_.path().toStdString() + "/";
}

void OrvanexViewTest::PaneIsAReadOnlyWrappingLogOnWhite() {
  COrvanexDoc document;
  COrvanexView view(document);
  QPlainTextEdit* pane = view.Pane();
  QCOMPARE(view.size(), COrvanexView::FormSize());
  QCOMPARE(pane->pos(), QPoint(0, 0));
  QCOMPARE(pane->width(), view.width());
  QVERIFY(pane->height() < view.height());  // 191 of the form's 192 units
  QVERIFY(pane->isReadOnly());
  QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(pane->palette().color(QPalette::Base), QColor(Qt::white));
  QCOMPARE(pane->palette().color(QPalette::Text), QColor(Qt::black));
  QCOMPARE(view.palette().color(QPalette::Window), QColor(Qt::white));
  QVERIFY(!pane->acceptDrops());
}

void OrvanexViewTest::LinesEndWithALineBreak() {
  COrvanexDoc document;
  COrvanexView view(document);
  view.AppendLine("IN:\t/a.mid\tSMF size = 10[byte]");
  view.AppendLine("");
  // The empty line adds a break of its own, so the text ends in two: one closes the IN: line, the
  // other is the empty line.
  QCOMPARE(view.Pane()->toPlainText(), QString("IN:\t/a.mid\tSMF size = 10[byte]\n\n"));
}

void OrvanexViewTest::CaretAtTheEndFollowsNewLines() {
  COrvanexDoc document;
  COrvanexView view(document);
  view.show();
  // Enough lines to overflow the pane; otherwise the scroll bar would have no range and the checks
  // below would prove nothing.
  for (int i = 0; i < 200; ++i) view.AppendLine("line " + std::to_string(i));
  QPlainTextEdit* pane = view.Pane();
  // characterCount() includes the final paragraph separator, so the last position a cursor can
  // take is one less.
  const int end = pane->document()->characterCount() - 1;
  QCOMPARE(pane->textCursor().position(), end);
  QCOMPARE(pane->textCursor().anchor(), end);
  QVERIFY(!pane->textCursor().hasSelection());
  QCOMPARE(pane->verticalScrollBar()->value(), pane->verticalScrollBar()->maximum());
  // Without this, value and maximum could both be 0 and the comparison above would hold without
  // any scrolling.
  QVERIFY(pane->verticalScrollBar()->maximum() > 0);
}

void OrvanexViewTest::SelectionInsideTheLogStaysAndIsScrolledIntoView() {
  COrvanexDoc document;
  COrvanexView view(document);
  view.show();
  QPlainTextEdit* pane = view.Pane();
  for (int i = 0; i < 10; ++i) view.AppendLine("line " + std::to_string(i));
  // "ne 2" of the third line: each line is "line n" and one break.
  QTextCursor selection(pane->document());
  // The third line starts at 2 * 7 = 14. Offset 2 skips "li", giving 16, and offset 6 is the end
  // of the line, giving 20. The factor 7 holds only for one-digit lines, which is why just ten
  // lines are added first.
  selection.setPosition(2 * 7 + 2);
  selection.setPosition(2 * 7 + 6, QTextCursor::KeepAnchor);
  pane->setTextCursor(selection);
  // The 190 further lines would push the selection out of sight if the pane simply followed its
  // end.
  for (int i = 10; i < 200; ++i) view.AppendLine("line " + std::to_string(i));

  QCOMPARE(pane->textCursor().anchor(), 16);
  QCOMPARE(pane->textCursor().position(), 20);
  QCOMPARE(pane->textCursor().selectedText(), QString("ne 2"));
  // cursorRect() is in viewport coordinates, so it is compared with the viewport's rectangle and
  // not the pane's.
  QVERIFY(pane->viewport()->rect().contains(pane->cursorRect()));
}

void OrvanexViewTest::ReversedSelectionKeepsItsDirection() {
  COrvanexDoc document;
  COrvanexView view(document);
  view.AppendLine("abcdef");
  QPlainTextEdit* pane = view.Pane();
  QTextCursor selection(pane->document());
  // The anchor is set after the position it will end at: 5 first, then 1 with the anchor kept.
  // That selects "bcde" backwards, and a rule that rebuilt the selection from its start and end
  // would swap the two.
  selection.setPosition(5);
  selection.setPosition(1, QTextCursor::KeepAnchor);
  pane->setTextCursor(selection);
  view.AppendLine("ghi");
  QCOMPARE(pane->textCursor().anchor(), 5);
  QCOMPARE(pane->textCursor().position(), 1);
}

void OrvanexViewTest::CancellingTheOpenFileDialogLeavesTheLogUnchanged() {
  COrvanexDoc document;
  COrvanexView view(document);
  view.AppendLine("earlier line");
  const QString before = view.Pane()->toPlainText();
  ModalAnswers answers;
  answers.Add<QFileDialog>([](QFileDialog& d) {
    QCOMPARE(d.defaultSuffix(), QString("mid"));
    // The Parts' two filters after one that takes both extensions.
    QCOMPARE(d.nameFilters(),
             QStringList({"MIDI Files (*.mid *.midi)", "Standard MIDI File (*.mid)", "All Files (*.*)"}));
    QCOMPARE(d.fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(d.acceptMode(), QFileDialog::AcceptOpen);
    // The filter taking both extensions is preselected, so .midi files are listed without a change
    // of filter.
    QVERIFY(d.selectedNameFilter().startsWith("MIDI Files"));
    d.reject();
  });
  view.OnFileConvert();
  // Shows that the handler ran; without it the checks inside the handler could be skipped
  // unnoticed.
  QCOMPARE(answers.Answered(), 1);
  QCOMPARE(view.Pane()->toPlainText(), before);
  QVERIFY(!QFile::exists(dir_.filePath("KqcQB1.log")));
}

void OrvanexViewTest::ChosenFileIsConverted() {
  const QString song = dir_.filePath("chosen song.mid");
  QVERIFY(orvanex::test::WriteSongFile(song.toStdString()));
  COrvanexDoc document;
  COrvanexView view(document);
  ModalAnswers answers;
  // The two answers match the order in which the command opens its dialogs: first the file dialog,
  // then the Information dialog for the chosen file.
  answers.Add<QFileDialog>([&song](QFileDialog& d) {
    d.selectFile(song);
    // accept() is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(&d, "accept");  // what the Open button does
  });
  answers.Add<CInformationDlg>([&song](CInformationDlg& d) {
    QCOMPARE(d.windowTitle(), "Information - " + song);
    d.CancelButton()->click();
  });
  view.OnFileConvert();
  QCOMPARE(answers.Answered(), 2);
  QCOMPARE(view.Pane()->toPlainText(), "Canceled to convert " + song + "\n\n");
  // A cancelled conversion is logged as well, so the log file exists although no song was written.
  QVERIFY(QFile::exists(dir_.filePath("KqcQB1.log")));
}

void OrvanexViewTest::TheDialogStartsInTheFolderOfTheLastFileConverted() {
  // A folder apart from dir_, so that a folder remembered from an earlier test cannot pass for the
  // right answer.
  QTemporaryDir other;
  const QString song = other.filePath("dropped.midi");
  QVERIFY(orvanex::test::WriteSongFile(song.toStdString()));
  COrvanexDoc document;
  ModalAnswers answers;
  // Cancelling is enough here: the folder is remembered even when the conversion is not carried
  // out.
  answers.Add<CInformationDlg>([](CInformationDlg& d) { d.CancelButton()->click(); });
  {
    COrvanexView view(document);
    view.ConvertFile(song.toStdString());  // as a drop does
  }
  // Kept in the settings: a view made later (the next run) starts there.
  COrvanexView view(document);
  QString shown;
  answers.Add<QFileDialog>([&shown](QFileDialog& d) {
    shown = d.directory().absolutePath();
    d.reject();
  });
  view.OnFileConvert();
  QCOMPARE(answers.Answered(), 2);
  QCOMPARE(shown, QDir(other.path()).absolutePath());
}

void OrvanexViewTest::OutputPathOfLine_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("path");  // empty: none
  // The path runs from the first tab to the second, so the space in "a b.vlm" belongs to it and
  // the sizes after it do not.
  QTest::newRow("out") << "OUT:\tsongs/a b.vlm\tVELM size = 437[byte]\tQB1 size = 192[byte]"
                       << "songs/a b.vlm";
  QTest::newRow("in") << "IN:\tsongs/a.mid\tSMF size = 339[byte]"
                      << "";
  QTest::newRow("warning") << "WARNING: QB-1 can not play one or more notes"
                           << "";
  // The line has the right prefix but nothing between its tabs, which must give no path rather
  // than an empty one.
  QTest::newRow("empty path") << "OUT:\t\tVELM size = 1"
                              << "";
  QTest::newRow("empty line") << ""
                              << "";
}

void OrvanexViewTest::OutputPathOfLine() {
  QFETCH(QString, line);
  QFETCH(QString, path);
  const auto found = COrvanexView::OutputPathOfLine(line);
  // An empty path column stands for "none", so an empty string returned as a found path fails
  // here.
  QCOMPARE(found.has_value(), !path.isEmpty());
  if (found) QCOMPARE(QString::fromStdString(*found), path);
}

void OrvanexViewTest::DoubleClickOnAnOutLineOpensItsPreview() {
  const QString song = dir_.filePath("song.mid");
  QVERIFY(orvanex::test::WriteSongFile(song.toStdString()));
  COrvanexDoc document;
  COrvanexView view(document);
  view.show();
  ModalAnswers answers;
  answers.Add<CInformationDlg>([](CInformationDlg& d) { d.OkButton()->click(); });
  view.ConvertFile(song.toStdString());
  QVERIFY(view.Pane()->toPlainText().contains("OUT:\t" + dir_.filePath("song.vlm")));

  // The first line is IN:, which opens nothing.
  auto windows = [&view] { return view.Previews(); };
  QTextCursor in(view.Pane()->document()->findBlockByNumber(0));
  // Mouse events of a scroll area arrive at its viewport, and cursorRect() gives the spot in the
  // same coordinates.
  QTest::mouseDClick(view.Pane()->viewport(), Qt::LeftButton, {}, view.Pane()->cursorRect(in).center());
  QCOMPARE(windows().size(), 0);

  // find() returns a null cursor when the text is absent; otherwise the cursor ends just after
  // "OUT:", which places the click on that line.
  QTextCursor out = view.Pane()->document()->find("OUT:");
  QVERIFY(!out.isNull());
  QTest::mouseDClick(view.Pane()->viewport(), Qt::LeftButton, {}, view.Pane()->cursorRect(out).center());
  QCOMPARE(windows().size(), 1);
  // front() relies on the size check just above, which leaves the test when there is no window.
  orvanex::CPreviewWnd* preview = windows().front();
  QVERIFY(preview->isWindow());
  QVERIFY(preview->isVisible());
  QCOMPARE(preview->Model().fileName, dir_.filePath("song.vlm").toStdString());
  QCOMPARE(preview->Model().notes.size(), std::size_t{2});  // the C4 and D4 of the song
  preview->close();
}

void OrvanexViewTest::PreviewInTheDialogUsesTheFileBeingConverted() {
  const QString song = dir_.filePath("song.mid");
  QVERIFY(orvanex::test::WriteSongFile(song.toStdString()));
  COrvanexDoc document;
  COrvanexView view(document);
  ModalAnswers answers;
  // Stays 0 when the dialog has no preview window, so the final comparison fails instead of a null
  // pointer being followed.
  std::size_t notes = 0;
  answers.Add<CInformationDlg>([&notes](CInformationDlg& d) {
    d.PreviewButton()->click();
    // The model is read while the dialog is still open; the click on Cancel after it ends the
    // dialog.
    if (d.PreviewWindow() != nullptr) notes = d.PreviewWindow()->Model().notes.size();
    d.CancelButton()->click();
  });
  view.ConvertFile(song.toStdString());
  QCOMPARE(answers.Answered(), 1);
  QCOMPARE(notes, std::size_t{2});
}

void OrvanexViewTest::EveryFailureLineIsFollowedByItsReason_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("reason");  // the whole line under "Failed to convert"
  const orvanex::test::Bytes song = orvanex::test::SmallSong();
  // QByteArray copies the bytes, so the rows do not depend on the local song vector.
  const QByteArray whole(reinterpret_cast<const char*>(song.data()), static_cast<qsizetype>(song.size()));
  QTest::newRow("empty") << QByteArray() << "  reason: at byte 0: the file holds 0 bytes, less than the 14-byte header";
  // The text is longer than 14 bytes, so it gets past the length check and is refused for its
  // first four bytes.
  QTest::newRow("text") << QByteArray("these are notes, not a MIDI file\n")
                        << "  reason: at byte 0: the file does not begin with \"MThd\"";
  // The 14-byte header and the 8-byte track chunk header take 22 of the 30 bytes, which leaves 8
  // of the 22 claimed. Byte 18 is the chunk's length field, after the header and the four letters
  // of "MTrk" (14 + 4).
  QTest::newRow("truncated") << whole.left(30)
                             << "  reason: at byte 18: track chunk 1 of 1 claims 22 bytes; 8 follow";
  // The length is given because the zero bytes would otherwise end the string. With 12 bytes the
  // input is also shorter than a MIDI header, so the row requires the VELM answer to win over the
  // length message.
  QTest::newRow("velm") << QByteArray("MMMD\0\0\0 CNTI", 12)
                        << "  reason: at byte 0: a VELM file (it begins with \"MMMD\"), not a Standard MIDI File; "
                           "File > Preview opens it";
}

void OrvanexViewTest::EveryFailureLineIsFollowedByItsReason() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, reason);
  const QString input = dir_.filePath("bad.mid");
  QFile file(input);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  // Closing writes out what QFile still buffers, so the conversion reads the complete input.
  file.close();
  COrvanexDoc document;
  COrvanexView view(document);
  // No dialog answer is registered: these inputs have to be refused before the Information dialog
  // would open.
  view.ConvertFile(input.toStdString());
  QCOMPARE(view.Pane()->toPlainText(), "Failed to convert " + input + "\n" + reason + "\n\n");
  // The log file holds the same lines.
  QFile log(QString::fromStdString(view.LogFilePath()));
  QVERIFY(log.open(QIODevice::ReadOnly));
  // The log is shared by the rows and the earlier tests, so only its end is compared. It is opened
  // without text mode, which keeps the CR LF endings visible; the pane uses a plain LF.
  QVERIFY(log.readAll().endsWith(("Failed to convert " + input + "\r\n" + reason + "\r\n\r\n").toUtf8()));
}

void OrvanexViewTest::SaveFailureIsFollowedByItsReason() {
  const QString song = dir_.filePath("taken.mid");
  QVERIFY(orvanex::test::WriteSongFile(song.toStdString()));
  QVERIFY(QDir(dir_.path()).mkdir("taken.vlm"));  // the output's place is taken by a folder
  COrvanexDoc document;
  COrvanexView view(document);
  ModalAnswers answers;
  // The dialog is accepted so that the conversion goes on as far as saving.
  answers.Add<CInformationDlg>([](CInformationDlg& d) { d.OkButton()->click(); });
  view.ConvertFile(song.toStdString());
  const QStringList lines = view.Pane()->toPlainText().split('\n');
  const qsizetype failure = lines.indexOf("ERROR: Could not save " + dir_.filePath("taken.vlm"));
  // indexOf() gives -1 when the line is missing. Asking for more than 0 also requires some line
  // before the failure.
  QVERIFY(failure > 0);
  // The index stays in range because the failure line ends with a break, after which split() gives
  // at least one more piece.
  QCOMPARE(lines[failure + 1], QString("  reason: Not a regular file"));
  // rmdir() removes only an empty folder; it clears the name in the folder the tests share.
  QDir(dir_.path()).rmdir("taken.vlm");
}

void OrvanexViewTest::ThePaneShowsNoCaretEvenAfterAClick() {
  COrvanexDoc document;
  COrvanexView view(document);
  view.show();
  view.AppendLine("a line to click on");
  QTest::mouseClick(view.Pane()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
  QTest::keyClick(view.Pane(), Qt::Key_Right);
  // A width of 0 hides the caret, while the text cursor behind it goes on working for selections.
  QCOMPARE(view.Pane()->cursorWidth(), 0);
}

void OrvanexViewTest::APreviewOpenedEarlierStaysUsableWhileTheDialogIsOpen() {
  const QString song = dir_.filePath("usable.mid");
  QVERIFY(orvanex::test::WriteSongFile(song.toStdString()));
  COrvanexDoc document;
  COrvanexView view(document);
  view.show();
  orvanex::CPreviewWnd* preview = view.OpenPreview(song.toStdString());  // any file: a roll with its problem
  // The key press below goes to the native window, so the preview has to be on screen before it is
  // sent.
  QVERIFY(QTest::qWaitForWindowExposed(preview));
  const double fitted = preview->PixelsPerSecond();
  ModalAnswers answers;
  double zoomed = 0;
  answers.Add<CInformationDlg>([&](CInformationDlg& d) {
    // A key through the window system, where a program-modal dialog would
    // block it.
    QTest::keyClick(preview->windowHandle(), Qt::Key_Plus);
    // Read inside the handler, while the dialog is still open; a key that took effect only after
    // closing would not count.
    zoomed = preview->PixelsPerSecond();
    d.CancelButton()->click();
  });
  view.ConvertFile(song.toStdString());
  QCOMPARE(answers.Answered(), 1);
  // One press of the plus key is exactly one zoom step from the scale measured before the dialog.
  // QCOMPARE compares doubles with a small relative tolerance.
  QCOMPARE(zoomed, fitted * orvanex::CPreviewWnd::kZoomStep);
  preview->close();
}

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(OrvanexViewTest)
#include "OrvanexView_test.moc"
