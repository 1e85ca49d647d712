// The Information dialog's channel survey: the note counts and tooltips, the
// Suggest button, the summary line that follows the ticks, the survey on a
// worker thread, and OK pressed at once giving the bytes it gave before.
#include "gui/ChannelSurveyRow.h"

#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "gui/InfoConverter.h"
#include "gui/InformationDlg.h"
#include "gui/ToolTipText.h"
#include "pipeline/DefaultVoiceConverter.h"
#include "songinfo/SongInfoDefaults.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/SmfBuilder.h"

using orvanex::CChannelSurveyRow;
using orvanex::CInformationDlg;
using orvanex::PlainToolTip;
using orvanex::test::Bytes;
using orvanex::test::SmfBuilder;
using orvanex::test::TrackBuilder;

namespace {

// Drives a real Information dialog with clicks on songs built in memory and reads back its ticks,
// labels, tooltips and result. A song goes in through SetSurveySource before the dialog is shown;
// a small one is surveyed by the time show returns, while one sent to a worker thread arrives
// later through the event loop, so those tests wait for Ready. Ticks then change the summary and
// the tooltips, and Suggest changes the ticks. The worker threshold and the default song
// information are shared by the whole process, so tests set them before use, and those that change
// the threshold put it back.
struct NoMessages : orvanex::MessageBox {
  void ShowMessage(std::string_view, std::string_view) override {}
};

// Channel 6: program 40, C4 0-480 and E4 240-720; channel 10: C4 and D4 one
// after the other. Division 480, tempo 120: tick 480 plays at 496 ms, 720 at
// 740 ms. Nothing on channels 1 to 4.
Bytes TwoChannelSong() {
  TrackBuilder t;
  // The builder counts channels from 0, so 5 is channel 6 and 9 is channel 10.
  t.Delta(0).Program(5, 40).Delta(0).NoteOn(5, 60, 100).Delta(0).NoteOn(9, 60, 100);
  // At tick 240 E4 starts while C4 still sounds, which makes channel 6 two at once. Channel 10's
  // first note ends before its second starts on the same tick, so that channel stays at one at
  // once.
  t.Delta(240).NoteOn(5, 64, 100).Delta(0).NoteOff(9, 60).Delta(0).NoteOn(9, 62, 100);
  t.Delta(240).NoteOff(5, 60).Delta(0).NoteOff(9, 62).Delta(240).NoteOff(5, 64).Delta(0).EndOfTrack();
  return SmfBuilder(0, 480).Track(t).Build();
}

QList<int> Checked(const CInformationDlg& dialog) {
  QList<int> channels;
  // Boxes are indexed from 0 and channels named from 1. The list comes out in ascending order, so
  // tests can compare it with a plain list.
  for (int n = 0; n < CInformationDlg::kChannelCount; ++n) {
    if (dialog.ChannelBox(n)->isChecked()) channels.append(n + 1);
  }
  return channels;
}

// A mouse event rather than setChecked, because a disabled box ignores the mouse as it would for a
// user.
void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center()); }

QString Summary(const CInformationDlg& dialog) { return dialog.SurveyRow()->SummaryLabel()->text(); }

// Confirms with channels 1 to 4 and the song information as read, as the
// dialog does when OK is pressed at once on a song without texts.
struct OkAtOnceConverter : orvanex::DefaultVoiceConverter {
  int ConfirmSongInfo() override {
    // Bits 0 to 3 stand for channels 1 to 4, the same channels that a new dialog has ticked.
    SetChannelMask(0x000F);
    return 1;
  }
};

}  // namespace

// Qt Test runs each private slot as one test, in the order declared. The slot ending in _data is
// not a test: it supplies the rows for the slot of the same name without the suffix.
class ChannelSurveyRowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void CountsAndTooltips();
  void SuggestTicksTheSuggestedChannels();
  void TheSummaryFollowsEveryTick();
  void TheProgramsFollowTheTickedChannels();
  void WithoutASongNothingIsShown();
  void LargeCountsAreShortened();
  void ALargeSongIsSurveyedOnAWorker();
  void ClosingDoesNotWaitForTheWorker();
  void OkAtOnceGivesTheSameBytes();
  void ANotelessChoiceIsAWarning();
  void OkAsksOnceBeforeANotelessFileReplacesAnOutput_data();
  void OkAsksOnceBeforeANotelessFileReplacesAnOutput();
};

void ChannelSurveyRowTest::CountsAndTooltips() {
  NoMessages messages;
  CInformationDlg dialog(messages);
  const Bytes song = TwoChannelSong();
  dialog.SetSurveySource(song.data(), song.size());
  dialog.show();
  const CChannelSurveyRow& row = *dialog.SurveyRow();
  // There is no waiting here: a song this small is surveyed without the worker, so the result must
  // be there already.
  QVERIFY(row.Ready());
  for (int n = 0; n < CInformationDlg::kChannelCount; ++n) {
    const bool holds = n == 5 || n == 9;
    QCOMPARE(row.CountLabel(n)->text(), QString(holds ? "2" : "0"));
    QCOMPARE(row.CountLabel(n)->isEnabled(), holds);  // greyed without notes
  }
  QCOMPARE(PlainToolTip(dialog.ChannelBox(5)->toolTip()),
           QString("Channel 6: 2 notes, C4 to E4, 2 at once, 0:00.0 to 0:00.7; program 40 VIOLIN; alone: 2 VELM notes, 2 "
                   "kept by the QB-1"));
  // Times are cut to tenths, not rounded: the last note ends at 496 ms and shows as 0:00.4, just
  // as 740 ms shows as 0:00.7 for channel 6.
  QCOMPARE(PlainToolTip(dialog.ChannelBox(9)->toolTip()),
           QString("Channel 10: 2 notes, C4 to D4, 1 at once, 0:00.0 to 0:00.4; program 0 PIANO (none given); percussion; "
                   "alone: 2 VELM notes, 2 kept by the QB-1"));
  // A channel without notes has no keys, times or counts on its own to report, so only its program
  // remains.
  QCOMPARE(PlainToolTip(dialog.ChannelBox(0)->toolTip()), QString("Channel 1: no notes; program 0 PIANO (none given)"));
  // Under the boxes, inside the grown Load Option group, and clear of OK,
  // Cancel and Preview.
  QVERIFY(row.CountLabel(0)->y() > dialog.ChannelBox(0)->geometry().bottom());
  QVERIFY(row.SummaryLabel()->y() > row.CountLabel(0)->geometry().bottom());
  QVERIFY(row.SummaryLabel()->geometry().bottom() < dialog.height());
  QVERIFY(row.SuggestButton()->geometry().left() > dialog.ChannelBox(15)->geometry().right());
  QVERIFY(row.SuggestButton()->y() > dialog.PreviewButton()->geometry().bottom());
}

void ChannelSurveyRowTest::SuggestTicksTheSuggestedChannels() {
  NoMessages messages;
  CInformationDlg dialog(messages);
  const Bytes song = TwoChannelSong();
  dialog.SetSurveySource(song.data(), song.size());
  dialog.show();
  QCOMPARE(Checked(dialog), (QList<int>{1, 2, 3, 4}));
  QVERIFY(dialog.SurveyRow()->SuggestButton()->isEnabled());
  QTest::mouseClick(dialog.SurveyRow()->SuggestButton(), Qt::LeftButton);
  QCOMPARE(Checked(dialog), (QList<int>{6, 10}));
  // Channel n is bit n - 1: channel 6 gives 0x0020 and channel 10 gives 0x0200, together 0x0220.
  QCOMPARE(int(dialog.ChannelMask()), 0x0220);
  for (int n = 0; n < CInformationDlg::kChannelCount; ++n) QVERIFY(dialog.ChannelBox(n)->isEnabled());
  QVERIFY(dialog.OkButton()->isEnabled());
  // From a choice of four, Suggest unticks before it ticks.
  Click(dialog.ChannelBox(0));
  // With 1 and 2 added to 6 and 10, four channels are ticked again, the state from which Suggest
  // must clear ticks first.
  Click(dialog.ChannelBox(1));
  QCOMPARE(Checked(dialog), (QList<int>{1, 2, 6, 10}));
  QTest::mouseClick(dialog.SurveyRow()->SuggestButton(), Qt::LeftButton);
  QCOMPARE(Checked(dialog), (QList<int>{6, 10}));
}

void ChannelSurveyRowTest::TheSummaryFollowsEveryTick() {
  NoMessages messages;
  CInformationDlg dialog(messages);
  const Bytes song = TwoChannelSong();
  dialog.SetSurveySource(song.data(), song.size());
  dialog.show();
  QCOMPARE(Summary(dialog), QString("The ticked channels hold no notes; Suggest ticks channels 6, 10."));
  QTest::mouseClick(dialog.SurveyRow()->SuggestButton(), Qt::LeftButton);
  QCOMPARE(Summary(dialog), QString("Ticked: 4 VELM notes, 4 kept by the QB-1."));
  // Unticking channel 10 takes its 2 notes out of the 4, which leaves the 2 of channel 6.
  Click(dialog.ChannelBox(9));
  QCOMPARE(Summary(dialog), QString("Ticked: 2 VELM notes, 2 kept by the QB-1."));
  // This removes the last tick, so the summary has nothing to count and says what OK needs
  // instead.
  Click(dialog.ChannelBox(5));
  QCOMPARE(Summary(dialog), QString("OK needs at least one ticked channel."));  // and OK is disabled
  Click(dialog.ChannelBox(9));
  QCOMPARE(Summary(dialog), QString("Ticked: 2 VELM notes, 2 kept by the QB-1."));
}

// Channel 2 changes to 35 after channel 1's first note; channel 3 holds 35
// from the start. Ticked together, the voice slots drop channel 2's change
// (a slot holds 35 already) and it plays 0 PIANO; without channel 3 it
// keeps it.
void ChannelSurveyRowTest::TheProgramsFollowTheTickedChannels() {
  TrackBuilder t;
  t.Delta(0).Program(0, 0).Delta(0).Program(2, 35);
  t.Delta(0).NoteOn(0, 60, 100).Delta(0).NoteOn(2, 64, 100);
  // Channel 2 changes program at tick 10, after the notes at tick 0 have started, and plays its
  // note at tick 20. Its change thus comes after channel 3 has already brought 35 into a slot.
  t.Delta(10).Program(1, 35).Delta(10).NoteOn(1, 48, 100);
  t.Delta(460).NoteOff(0, 60).Delta(0).NoteOff(1, 48).Delta(0).NoteOff(2, 64).Delta(0).EndOfTrack();
  const Bytes song = SmfBuilder(0, 480).Track(t).Build();
  NoMessages messages;
  CInformationDlg dialog(messages);
  dialog.SetSurveySource(song.data(), song.size());
  dialog.show();
  QCOMPARE(Checked(dialog), (QList<int>{1, 2, 3, 4}));
  QVERIFY(dialog.ChannelBox(1)->toolTip().contains("; program 0 PIANO in place of 35 FRET LESS, 1 change dropped;"));
  // The number in brackets is how many changes were dropped, not a channel: one change on channel
  // 2.
  QVERIFY(Summary(dialog).endsWith("; program changes the voice slots drop: channel 2 (1)."));
  Click(dialog.ChannelBox(2));
  // Channel 2's own box was not touched, yet its tooltip changes: the program a channel plays
  // depends on all the ticked channels, so every tooltip must follow every tick.
  QVERIFY(dialog.ChannelBox(1)->toolTip().contains("; program 35 FRET LESS;"));
  QVERIFY(!Summary(dialog).contains("voice slots"));
}

void ChannelSurveyRowTest::WithoutASongNothingIsShown() {
  NoMessages messages;
  CInformationDlg dialog(messages);
  dialog.show();
  // SetSurveySource was not called, so there is nothing to survey and waiting would not help.
  QVERIFY(!dialog.SurveyRow()->Ready());
  QVERIFY(!dialog.SurveyRow()->SuggestButton()->isEnabled());
  QCOMPARE(Summary(dialog), QString(""));
  QCOMPARE(dialog.SurveyRow()->CountLabel(0)->text(), QString(""));
  // The default ticks do not depend on a survey.
  QCOMPARE(Checked(dialog), (QList<int>{1, 2, 3, 4}));
}

void ChannelSurveyRowTest::LargeCountsAreShortened() {
  // 1234 notes on channel 1, 12345 on channel 2, short and one after another.
  TrackBuilder t;
  // Each round lasts 24 ticks, longer than a MIDI clock, which is 20 ticks at division 480. Notes
  // end before the next round starts on the same tick, so neither channel ever has two at once.
  for (int i = 0; i < 12345; ++i) {
    // Channel 1 joins in only for the first 1234 rounds; its note starts and ends at the same
    // ticks as channel 2's.
    if (i < 1234) t.Delta(0).NoteOn(0, 60, 100);
    t.Delta(0).NoteOn(1, 62, 100).Delta(24).NoteOff(1, 62);
    if (i < 1234) t.Delta(0).NoteOff(0, 60);
  }
  const Bytes song = SmfBuilder(0, 480).Track(t.Delta(0).EndOfTrack()).Build();
  NoMessages messages;
  CInformationDlg dialog(messages);
  dialog.SetSurveySource(song.data(), song.size());
  dialog.show();
  // A song of this size may go to the worker, so the check is repeated while events are handled,
  // for at most 60 seconds.
  QTRY_VERIFY_WITH_TIMEOUT(dialog.SurveyRow()->Ready(), 60000);
  // As long as the room under a box allows, and never touching the next.
  QVERIFY(QStringList({"1.2k", "1k"}).contains(dialog.SurveyRow()->CountLabel(0)->text()));
  QCOMPARE(dialog.SurveyRow()->CountLabel(1)->text(), QString("12k"));
  // Measures the drawn text rather than the label, whose rectangle need not fit its text. An odd
  // width puts the extra pixel on the right: 15 becomes 7 to the left of the centre and 8 to the
  // right.
  const auto textExtent = [&dialog](int n) {
    const QLabel* label = dialog.SurveyRow()->CountLabel(n);
    const int advance = QFontMetrics(label->font()).horizontalAdvance(label->text());
    const int centre = label->geometry().center().x();
    return std::pair{centre - advance / 2, centre + (advance + 1) / 2};
  };
  // Stops at the last box that has a right-hand neighbour; more than 2 pixels must remain free
  // between two counts.
  for (int n = 0; n + 1 < CInformationDlg::kChannelCount; ++n)
    QVERIFY(textExtent(n).second + 2 < textExtent(n + 1).first);
  // Only the label is shortened; the tooltip keeps the exact count.
  QVERIFY(PlainToolTip(dialog.ChannelBox(1)->toolTip()).startsWith("Channel 2: 12345 notes, D4 to D4, 1 at once"));
}

void ChannelSurveyRowTest::ALargeSongIsSurveyedOnAWorker() {
  const std::size_t saved = CChannelSurveyRow::WorkerThreshold();
  // With the threshold at 0 even this short song goes to the worker, so the test needs no large
  // file.
  CChannelSurveyRow::SetWorkerThreshold(0);
  NoMessages messages;
  CInformationDlg dialog(messages);
  const Bytes song = TwoChannelSong();
  dialog.SetSurveySource(song.data(), song.size());
  dialog.show();
  // The result arrives through the event loop, whenever the worker is done.
  QTRY_VERIFY_WITH_TIMEOUT(dialog.SurveyRow()->Ready(), 60000);
  QCOMPARE(Summary(dialog), QString("The ticked channels hold no notes; Suggest ticks channels 6, 10."));
  QCOMPARE(dialog.SurveyRow()->CountLabel(5)->text(), QString("2"));
  QTest::mouseClick(dialog.SurveyRow()->SuggestButton(), Qt::LeftButton);
  QCOMPARE(Checked(dialog), (QList<int>{6, 10}));
  CChannelSurveyRow::SetWorkerThreshold(saved);
}

void ChannelSurveyRowTest::ClosingDoesNotWaitForTheWorker() {
  const std::size_t saved = CChannelSurveyRow::WorkerThreshold();
  CChannelSurveyRow::SetWorkerThreshold(0);
  NoMessages messages;
  const Bytes song = TwoChannelSong();
  // Several rounds let the deletion meet the worker at different points of its work.
  for (int i = 0; i < 5; ++i) {
    // Created with new so that the dialog can be destroyed right after OK, while its survey may
    // still be running.
    auto* dialog = new CInformationDlg(messages);
    dialog->SetSurveySource(song.data(), song.size());
    dialog->show();
    dialog->OkButton()->click();  // OK works at once
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    delete dialog;  // the worker, if still busy, finds nobody to tell
  }
  // Handles events still queued from the workers after the dialogs are gone; a result delivered to
  // a deleted dialog would do its damage here, inside the test.
  QTest::qWait(0);
  CChannelSurveyRow::SetWorkerThreshold(saved);
}

void ChannelSurveyRowTest::OkAtOnceGivesTheSameBytes() {
  // The default texts are global and could find their way into the output, so both conversions
  // start from the same empty ones.
  orvanex::DefaultSongInfo = orvanex::SongInfoDefaults{};
  Bytes song = TwoChannelSong();
  NoMessages messages;
  orvanex::CInfoConverter converter(messages);
  orvanex::test::ModalAnswers answers;
  // The answer has to be registered before ConvertSmf, which does not return until its dialog has
  // been closed.
  answers.Add<CInformationDlg>([](CInformationDlg& d) { d.OkButton()->click(); });
  orvanex::ByteBuffer in;
  orvanex::test::WrapBytes(in, song);
  orvanex::ByteBuffer withDialog;
  QCOMPARE(converter.ConvertSmf(in, withDialog), 0);
  QCOMPARE(answers.Answered(), 1);

  OkAtOnceConverter plain;
  orvanex::ByteBuffer again;
  // The input is wrapped afresh, so the second conversion does not depend on how far the first one
  // read.
  orvanex::test::WrapBytes(in, song);
  QCOMPARE(plain.ConvertSmf(in, again), 0);
  QCOMPARE(std::vector<std::uint8_t>(withDialog.Data(), withDialog.Data() + withDialog.Size()),
           std::vector<std::uint8_t>(again.Data(), again.Data() + again.Size()));
}

void ChannelSurveyRowTest::ANotelessChoiceIsAWarning() {
  NoMessages messages;
  CInformationDlg dialog(messages);
  const Bytes song = TwoChannelSong();
  dialog.SetSurveySource(song.data(), song.size());
  dialog.show();
  QLabel* summary = dialog.SurveyRow()->SummaryLabel();
  // The warning is both a property and a colour, and both must go once the ticked channels hold
  // notes; a leftover style would keep the summary looking like a warning.
  QVERIFY(summary->property("warning").toBool());
  QVERIFY(summary->styleSheet().contains("color"));
  QTest::mouseClick(dialog.SurveyRow()->SuggestButton(), Qt::LeftButton);
  QVERIFY(!summary->property("warning").toBool());
  QCOMPARE(summary->styleSheet(), QString());
}

void ChannelSurveyRowTest::OkAsksOnceBeforeANotelessFileReplacesAnOutput_data() {
  QTest::addColumn<bool>("outputExists");
  // This is matched against the button's text, so it must be spelled exactly as on the button.
  QTest::addColumn<QString>("answer");  // the button pressed; empty: no question expected
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QList<int>>("ticked");  // afterwards
  QTest::newRow("no output yet") << false << "" << true << QList<int>{1, 2, 3, 4};
  QTest::newRow("convert anyway") << true << "Convert anyway" << true << QList<int>{1, 2, 3, 4};
  // Suggest changes the ticks but does not accept: the dialog stays open with 6 and 10 ticked, and
  // converting takes another press of OK.
  QTest::newRow("suggest") << true << "Suggest" << false << QList<int>{6, 10};
  QTest::newRow("cancel") << true << "Cancel" << false << QList<int>{1, 2, 3, 4};
}

void ChannelSurveyRowTest::OkAsksOnceBeforeANotelessFileReplacesAnOutput() {
  QFETCH(bool, outputExists);
  QFETCH(QString, answer);
  QFETCH(bool, accepted);
  QFETCH(QList<int>, ticked);
  QTemporaryDir dir;
  const QString output = dir.filePath("song.vlm");
  if (outputExists) {
    QFile earlier(output);
    // Opening for writing creates the file, and an empty one will do, since the question depends
    // on the output being there.
    QVERIFY(earlier.open(QIODevice::WriteOnly));
  }
  NoMessages messages;
  CInformationDlg dialog(messages);
  const Bytes song = TwoChannelSong();
  dialog.SetSurveySource(song.data(), song.size());
  dialog.SetOutputPath(output.toStdString());
  dialog.setWindowModality(Qt::NonModal);  // shown, not run: only the question is modal
  dialog.show();
  orvanex::test::ModalAnswers answers;
  QString question;
  answers.Add<QMessageBox>([&](QMessageBox& box) {
    question = box.text();
    for (QAbstractButton* button : box.buttons())
      if (button->text() == answer) button->click();
  });
  dialog.OkButton()->click();
  // Gives the event loop time to show and answer a question before the counts are read.
  QTest::qWait(20);
  // A row without an answer expects no question at all; the others expect exactly one, so asking
  // twice fails as well.
  QCOMPARE(answers.Answered(), answer.isEmpty() ? 0 : 1);
  QCOMPARE(answers.LeftOpen(), 0);
  QCOMPARE(answers.Unexpected(), 0);
  QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
  // The dialog closes only when it is accepted; after Suggest or Cancel it must still be there to
  // change the choice.
  QCOMPARE(dialog.isVisible(), !accepted);
  QCOMPARE(Checked(dialog), ticked);
  if (!answer.isEmpty())
    QCOMPARE(question, "The ticked channels hold no notes: OK would replace " + output + " with a file without notes.");
}

// Supplies main with a Qt application for the widgets. The class with Q_OBJECT is defined in a
// source file, so the moc output has to be included below it.
QTEST_MAIN(ChannelSurveyRowTest)
#include "ChannelSurveyRow_test.moc"
