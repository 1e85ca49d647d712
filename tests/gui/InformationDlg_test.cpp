// The Information dialog: opening, the channel choice, OK and Cancel, the
// typing limit and the message for a text CP932 cannot hold.
#include "gui/InformationDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "gui/ChannelSurveyRow.h"
#include "gui/PreviewWnd.h"
#include "gui/ToolTipText.h"
#include "tests/support/SmfBuilder.h"

using orvanex::CInformationDlg;
using orvanex::InfoField;
using orvanex::PlainToolTip;

namespace {

// Answers the dialog's messages without opening a window. Caption and text are copied into
// strings, because the views need not outlive the call, and are kept in order, so a test can also
// check that nothing was shown.
struct RecordingMessageBox : orvanex::MessageBox {
  struct Shown {
    std::string caption;
    std::string text;
  };
  std::vector<Shown> shown;
  void ShowMessage(std::string_view caption, std::string_view text) override {
    shown.push_back({std::string(caption), std::string(text)});
  }
};

// The boxes' states as channel numbers 1 to 16.
QList<int> Checked(const CInformationDlg& dialog) {
  QList<int> channels;
  for (int n = 0; n < CInformationDlg::kChannelCount; ++n) {
    if (dialog.ChannelBox(n)->isChecked()) channels.append(n + 1);
  }
  return channels;
}

// Same numbering as Checked, so the two lists can be compared directly. A box counts as disabled
// also when a widget around it is disabled.
QList<int> Enabled(const CInformationDlg& dialog) {
  QList<int> channels;
  for (int n = 0; n < CInformationDlg::kChannelCount; ++n) {
    if (dialog.ChannelBox(n)->isEnabled()) channels.append(n + 1);
  }
  return channels;
}

// Types `text` into `edit` one key press per character, like a keyboard
// with an input method (QTest::keyClicks takes Latin-1 only).
void Type(QLineEdit* edit, const QString& text) {
  // Goes by UTF-16 code units, so a character beyond U+FFFF would arrive as two halves in separate
  // key presses; such a character needs an event of its own. The cursor stays where the caller put
  // it.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &release);
  }
}

QList<int> AllChannels() {
  QList<int> channels;
  for (int n = 1; n <= 16; ++n) channels.append(n);
  return channels;
}

}  // namespace

// QtTest runs these slots in declaration order. Each test builds its own dialog and message
// recorder, so none depends on what another left behind.
class InformationDlgTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void AFifthTickSaysWhyItIsRefused();
  void UnstorableCharactersAreMarkedAsTheUserTypes();
  void ChannelClicks_data();
  void ChannelClicks();
  void OpeningShowsTitleListsAndTexts();
  void CopyStatusPositions_data();
  void CopyStatusPositions();
  void ContentsTypeOutsideTheListSelectsNothingAndStays();
  void UntouchedFieldsKeepTheirBytes();
  void EditedFieldIsConvertedFromUnicode();
  void EditingAFieldWithInvalidBytesReplacesThem();
  void TypedCharacterOutsideCp932KeepsTheDialogOpen();
  void TypingStopsAt1024Characters();
  void ATextTooLongForItsSlotIsMarkedBeforeOk();
  void LongerGivenTextIsShownAndTakenWhole_data();
  void LongerGivenTextIsShownAndTakenWhole();
  void CancelEscapeAndCloseTakeNothing_data();
  void CancelEscapeAndCloseTakeNothing();
  void PreviewOpensForTheTicksAndFollowsThem();
  void ArrangeForTheQb1ChangesWhatTheChannelBoxesMean();
};

// Clicks a disabled fifth box and expects an explanation in the summary line instead of a tick,
// then frees a place and expects the explanation to go.
void InformationDlgTest::AFifthTickSaysWhyItIsRefused() {
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  dialog.show();
  // Channels 1 to 4 ticked: box 5 is off, and so is its number.
  QVERIFY(!dialog.ChannelBox(4)->isEnabled());
  QVERIFY(!dialog.ChannelNumber(4)->isEnabled());
  QVERIFY(dialog.ChannelNumber(0)->isEnabled());
  // Through the window, as a real click comes, for the box passes it on.
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // Sent to the window handle so that the event takes the normal route to the widget. A click sent
  // straight to the disabled box would skip that route. The position is the box's centre in window
  // coordinates.
  QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, dialog.ChannelBox(4)->geometry().center());
  QVERIFY(!dialog.ChannelBox(4)->isChecked());
  QLabel* summary = dialog.SurveyRow()->SummaryLabel();
  QCOMPARE(summary->text(), QString("Channel 5 cannot be ticked: at most 4 channels; untick one first."));
  // The dynamic property tells the refusal from an ordinary summary, which uses the same label.
  QVERIFY(summary->property("warning").toBool());
  // The next tick replaces the refusal.
  QTest::mouseClick(dialog.ChannelBox(0), Qt::LeftButton, {}, dialog.ChannelBox(0)->rect().center());
  // This click unticked channel 1, so three are left: the refusal is gone and box 5 can be ticked
  // again.
  QVERIFY(!summary->property("warning").toBool());
  QVERIFY(dialog.ChannelNumber(4)->isEnabled());
}

// Follows the mark on a field while characters are typed, deleted and set from code. The mark has
// three signs that must agree: the list of characters, the style sheet and the tool tip.
void InformationDlgTest::UnstorableCharactersAreMarkedAsTheUserTypes() {
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  dialog.SetText(InfoField::Vendor, "Orvane");
  dialog.show();
  QLineEdit* vendor = dialog.Field(InfoField::Vendor);  // no slot: only this mark applies
  vendor->end(false);
  Type(vendor, QString::fromUtf8("\u00E9\u3042"));
  // Sent as one key press because the two code units form one character; Type would split them.
  QKeyEvent note(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\U0001F3B5"));  // two code units
  QApplication::sendEvent(vendor, &note);
  Type(vendor, QString::fromUtf8("\u00E9"));
  // The text now holds two e acutes, yet the list names that character once, in order of first
  // appearance. The kana between them is missing from it because CP932 has it.
  QCOMPARE(dialog.MarkedUnstorable(InfoField::Vendor), QString::fromUtf8("\u00E9\U0001F3B5"));
  QVERIFY(!vendor->styleSheet().isEmpty());
  QCOMPARE(PlainToolTip(vendor->toolTip()),
           QString::fromUtf8("The field \"Vendor\" contains characters that cannot be stored in the "
                             "song information. \u201C\u00E9\u201D, \u201C\U0001F3B5\u201D"));
  QVERIFY(messages.shown.empty());  // nothing pops up while typing
  // Gone once they are deleted; the kana is stored.
  for (int i = 0; i < 2; ++i) QTest::keyClick(vendor, Qt::Key_Backspace);
  // Two key presses removed the last e acute and the whole note: Backspace takes both code units
  // of a pair together.
  QCOMPARE(vendor->text(), QString::fromUtf8("Orvane\u00E9\u3042"));
  QCOMPARE(dialog.MarkedUnstorable(InfoField::Vendor), QString::fromUtf8("\u00E9"));
  // Set from code, not typed: the mark has to follow this way of changing the text too.
  vendor->setText(QString::fromUtf8("Orvane\u3042"));
  QCOMPARE(dialog.MarkedUnstorable(InfoField::Vendor), QString());
  QVERIFY(vendor->styleSheet().isEmpty());
  QVERIFY(vendor->toolTip().isEmpty());
}

// The clicks are played on a freshly opened dialog, and three things are checked: no more than
// four ticks, the other boxes disabled at four, and OK enabled only while something is ticked.
void InformationDlgTest::ChannelClicks_data() {
  QTest::addColumn<QList<int>>("clicks");  // channel numbers 1 to 16, in click order
  QTest::addColumn<QList<int>>("checked");
  QTest::addColumn<QList<int>>("enabled");
  QTest::addColumn<int>("mask");
  QTest::addColumn<bool>("okEnabled");

  // Bit n of the mask is channel n + 1, so channels 1 to 4 give 0x000F.
  QTest::newRow("opening") << QList<int>{} << QList<int>{1, 2, 3, 4} << QList<int>{1, 2, 3, 4} << 0x000F << true;
  QTest::newRow("unchecking 2 enables all") << QList<int>{2} << QList<int>{1, 3, 4} << AllChannels() << 0x000D << true;
  // At three ticks every box is open; the click on 9 makes four again and closes the rest. 0x000D
  // plus bit 8 is 0x010D.
  QTest::newRow("then checking 9 disables the rest")
      << QList<int>{2, 9} << QList<int>{1, 3, 4, 9} << QList<int>{1, 3, 4, 9} << 0x010D << true;
  QTest::newRow("a disabled box takes no click")
      << QList<int>{7} << QList<int>{1, 2, 3, 4} << QList<int>{1, 2, 3, 4} << 0x000F << true;
  QTest::newRow("no channel disables OK") << QList<int>{1, 2, 3, 4} << QList<int>{} << AllChannels() << 0x0000 << false;
  // Channel 16 is the highest bit, 0x8000, so this row also covers the top of the mask.
  QTest::newRow("checking one enables OK again")
      << QList<int>{1, 2, 3, 4, 16} << QList<int>{16} << AllChannels() << 0x8000 << true;
  // The first four clicks untick, the next four tick: 0x0010 + 0x0020 + 0x4000 + 0x8000 = 0xC030.
  QTest::newRow("a fourth pick disables again")
      << QList<int>{1, 2, 3, 4, 5, 6, 15, 16} << QList<int>{5, 6, 15, 16} << QList<int>{5, 6, 15, 16} << 0xC030 << true;
  QTest::newRow("checking and unchecking the same box")
      << QList<int>{4, 12, 12} << QList<int>{1, 2, 3} << AllChannels() << 0x0007 << true;
}

void InformationDlgTest::ChannelClicks() {
  QFETCH(QList<int>, clicks);
  QFETCH(QList<int>, checked);
  QFETCH(QList<int>, enabled);
  QFETCH(int, mask);
  QFETCH(bool, okEnabled);

  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  dialog.show();
  for (int channel : clicks) {
    QCheckBox* box = dialog.ChannelBox(channel - 1);
    // A box that is disabled at this moment ignores the click, so the result depends on the order
    // of the clicks.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
  }
  QCOMPARE(Checked(dialog), checked);
  QCOMPARE(Enabled(dialog), enabled);
  QCOMPARE(dialog.ChannelMask(), mask);
  QCOMPARE(dialog.OkButton()->isEnabled(), okEnabled);
}

// Everything is set before show(), and what was not set must have a fitting start: an empty field,
// and the first entry of both lists.
void InformationDlgTest::OpeningShowsTitleListsAndTexts() {
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  dialog.SetSourceName("/home/user/midi/song one.mid");
  dialog.SetText(InfoField::Vendor, "Vendor, Inc.");
  dialog.SetText(InfoField::Title, "\x82\xA0\x82\xA2");  // hiragana A, I
  dialog.SetText(InfoField::UpdatedDate, "2024/05/06");
  dialog.show();

  QCOMPARE(dialog.windowTitle(), QString("Information - /home/user/midi/song one.mid"));
  QCOMPARE(dialog.ContentsTypeList()->count(), 1);
  QCOMPARE(dialog.ContentsTypeList()->itemText(0), QString("Melody"));
  QCOMPARE(dialog.ContentsTypeList()->currentIndex(), 0);
  QCOMPARE(dialog.CopyStatusList()->count(), 3);
  QCOMPARE(dialog.CopyStatusList()->itemText(0), QString("Save:OK, Copy:OK"));
  QCOMPARE(dialog.CopyStatusList()->itemText(1), QString("Save:OK, Copy:No"));
  QCOMPARE(dialog.CopyStatusList()->itemText(2), QString("Save:No, Copy:No"));
  QCOMPARE(dialog.CopyStatusList()->currentIndex(), 0);
  QCOMPARE(dialog.Field(InfoField::Vendor)->text(), QString("Vendor, Inc."));
  QCOMPARE(dialog.Field(InfoField::Title)->text(), QString("\u3042\u3044"));
  QCOMPARE(dialog.Field(InfoField::UpdatedDate)->text(), QString("2024/05/06"));
  QCOMPARE(dialog.Field(InfoField::Carrier)->text(), QString());
  // The default button is the one Enter presses in a dialog.
  QVERIFY(dialog.OkButton()->isDefault());
}

// Positions 0, 1 and 2 stand for the codes 0x00, 0x01 and 0x03.
void InformationDlgTest::CopyStatusPositions_data() {
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("position");  // selected on opening
  QTest::addColumn<int>("picked");    // position the user picks
  QTest::addColumn<int>("taken");     // code OK takes
  QTest::newRow("0x00 kept") << 0x00 << 0 << 0 << 0x00;
  QTest::newRow("0x01 from a MIDI copyright") << 0x01 << 1 << 1 << 0x01;
  QTest::newRow("0x03 kept") << 0x03 << 2 << 2 << 0x03;
  // 0x02 has no entry of its own. The list falls back to position 0, and OK then takes the code of
  // that position, so 0x02 does not survive even if nobody touches the list.
  QTest::newRow("0x02 opens at position 0") << 0x02 << 0 << 0 << 0x00;
  QTest::newRow("picking Save:No") << 0x00 << 0 << 2 << 0x03;
  QTest::newRow("picking Copy:OK") << 0x03 << 2 << 0 << 0x00;
}

void InformationDlgTest::CopyStatusPositions() {
  QFETCH(int, code);
  QFETCH(int, position);
  QFETCH(int, picked);
  QFETCH(int, taken);
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  dialog.SetCopyStatus(static_cast<std::uint8_t>(code));
  dialog.show();
  QCOMPARE(dialog.CopyStatusList()->currentIndex(), position);
  dialog.CopyStatusList()->setCurrentIndex(picked);
  // The spy has to exist before the click, as it counts only signals sent after it was connected.
  QSignalSpy accepted(&dialog, &QDialog::accepted);
  dialog.OkButton()->click();
  QCOMPARE(accepted.count(), 1);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // CopyStatus() gives the code taken by OK, not the list position: picking position 2 gives 0x03.
  QCOMPARE(int(dialog.CopyStatus()), taken);
}

void InformationDlgTest::ContentsTypeOutsideTheListSelectsNothingAndStays() {
  // 0x10 belongs to list position 1, which the one-entry list does not offer.
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  dialog.SetContentsType(0x10);
  dialog.show();
  // An index of -1 means no entry is selected.
  QCOMPARE(dialog.ContentsTypeList()->currentIndex(), -1);
  dialog.OkButton()->click();
  // With nothing selected there is nothing to take, so the given code stays. This differs from the
  // copy status, where an unlisted code falls back to the first entry.
  QCOMPARE(int(dialog.ContentsType()), 0x10);
}

void InformationDlgTest::UntouchedFieldsKeepTheirBytes() {
  struct Case {
    InfoField field;
    std::string bytes;
  };
  // The first, second and fourth text would not survive a trip through Unicode: the first would
  // come back as other bytes, the others would show U+FFFD, which cannot be encoded.
  const std::vector<Case> cases = {
      {InfoField::Vendor, "\x87\x90"},              // NEC duplicate of U+2252; iconv would give 81 E0
      {InfoField::Title, std::string("a\x80z")},    // 0x80 is not CP932
      {InfoField::Copyright, "(c) 2024, Someone"},  // plain, with a comma
      {InfoField::Artist, "\x85\x40"},              // unassigned row
  };
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  for (const Case& c : cases) dialog.SetText(c.field, c.bytes);
  dialog.show();
  // What the field shows is not what it holds: the bad byte appears as U+FFFD, while the bytes
  // stay aside for OK.
  QCOMPARE(dialog.Field(InfoField::Title)->text(), QString("a\uFFFDz"));
  dialog.OkButton()->click();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  for (const Case& c : cases) QCOMPARE(dialog.Text(c.field), c.bytes);
  QVERIFY(messages.shown.empty());
}

// One edit is enough to give up the kept bytes: the whole field is then encoded from what it
// shows, including the characters the user did not touch.
void InformationDlgTest::EditedFieldIsConvertedFromUnicode() {
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  dialog.SetText(InfoField::Vendor, "\x87\x90");
  dialog.show();
  QLineEdit* vendor = dialog.Field(InfoField::Vendor);
  vendor->setFocus();
  vendor->end(false);
  QTest::keyClicks(vendor, "x");
  Type(dialog.Field(InfoField::Title), QString("\u3042,\\"));
  dialog.OkButton()->click();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // Edited: through iconv, so the duplicate code takes its row-1 form.
  QCOMPARE(dialog.Text(InfoField::Vendor), std::string("\x81\xE0x"));
  // Comma and backslash come back plain. The dialog deals in unescaped texts; escaping happens
  // when the converter writes them to the song information.
  QCOMPARE(dialog.Text(InfoField::Title), std::string("\x82\xA0,\\"));
}

// The field opens as "pop" with U+FFFD behind it, and an s is typed after that.
void InformationDlgTest::EditingAFieldWithInvalidBytesReplacesThem() {
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  dialog.SetText(InfoField::Category, std::string("pop\x80"));
  dialog.show();
  QLineEdit* category = dialog.Field(InfoField::Category);
  category->end(false);
  QTest::keyClicks(category, "s");
  dialog.OkButton()->click();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // The sign for the bad byte is gone, not encoded and not refused. Otherwise a user who edits
  // such a field would be stopped by a character they never typed.
  QCOMPARE(dialog.Text(InfoField::Category), std::string("pops"));
  QVERIFY(messages.shown.empty());
}

// OK is all or nothing. One field that cannot be encoded keeps the dialog open and leaves every
// value as it was, also those that would have been fine.
void InformationDlgTest::TypedCharacterOutsideCp932KeepsTheDialogOpen() {
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  dialog.SetText(InfoField::Composer, "Bizet");
  dialog.SetCopyStatus(0x03);
  dialog.show();
  Type(dialog.Field(InfoField::Composer), QString("Caf\u00E9 "));
  // A valid choice made beside the bad text, to show that it is not taken either while the text is
  // refused.
  dialog.CopyStatusList()->setCurrentIndex(1);
  QSignalSpy accepted(&dialog, &QDialog::accepted);
  dialog.OkButton()->click();

  QCOMPARE(accepted.count(), 0);
  QVERIFY(dialog.isVisible());
  QCOMPARE(dialog.focusWidget(), dialog.Field(InfoField::Composer));
  QCOMPARE(messages.shown.size(), std::size_t{1});
  QCOMPARE(messages.shown[0].caption, std::string("QB1 SMF to VELM converter"));
  QCOMPARE(messages.shown[0].text,
           std::string("The field \"Composer\" contains characters that cannot be stored in the song information."));
  // Nothing was taken.
  QCOMPARE(dialog.Text(InfoField::Composer), std::string("Bizet"));
  // The list stands at position 1, but the code taken is still the one given before opening.
  QCOMPARE(int(dialog.CopyStatus()), 0x03);

  // Once the text can be stored, OK goes through.
  dialog.Field(InfoField::Composer)->clear();
  QTest::keyClicks(dialog.Field(InfoField::Composer), "Cafe");
  dialog.OkButton()->click();
  QCOMPARE(accepted.count(), 1);
  QCOMPARE(dialog.Text(InfoField::Composer), std::string("Cafe"));
  // The choice made before the refusal was kept in the list, so this OK takes it without a new
  // pick.
  QCOMPARE(int(dialog.CopyStatus()), 0x01);
}

void InformationDlgTest::TypingStopsAt1024Characters() {
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  // Leaves room for four characters: of the seven typed, b to e go in and f to h are dropped.
  dialog.SetText(InfoField::Arranger, std::string(1020, 'a'));
  dialog.show();
  QLineEdit* arranger = dialog.Field(InfoField::Arranger);
  arranger->end(false);
  QTest::keyClicks(arranger, "bcdefgh");
  QCOMPARE(arranger->text(), QString(1020, 'a') + "bcde");
}

// The typing limit stays 1024; a slot text that will be cut is marked as
// the user types, and unmarked once it fits.
void InformationDlgTest::ATextTooLongForItsSlotIsMarkedBeforeOk() {
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  // A title goes to a slot of 255 bytes, so 45 of these are over. SetText is not held back by
  // that; the text is shown whole and marked.
  dialog.SetText(InfoField::Title, std::string(300, 't'));
  dialog.SetText(InfoField::Vendor, std::string(300, 'v'));  // no slot: never cut
  dialog.SetText(InfoField::Artist, std::string(255, 'a'));
  dialog.show();
  QLineEdit* title = dialog.Field(InfoField::Title);
  QVERIFY(dialog.IsMarkedCut(InfoField::Title));
  QCOMPARE(PlainToolTip(title->toolTip()),
           QString("Title: only the first 255 of 300 characters fit in the file; the rest is cut."));
  QVERIFY(!title->styleSheet().isEmpty());
  QVERIFY(!dialog.IsMarkedCut(InfoField::Vendor));
  // The limit itself fits; the mark starts at 256 bytes.
  QVERIFY(!dialog.IsMarkedCut(InfoField::Artist));  // exactly 255 bytes fit
  QVERIFY(dialog.Field(InfoField::Artist)->toolTip().isEmpty());

  // A comma takes two bytes once escaped: 254 letters and a comma need 256.
  QLineEdit* artist = dialog.Field(InfoField::Artist);
  artist->end(false);
  QTest::keyClick(artist, Qt::Key_Backspace);
  QTest::keyClicks(artist, ",");
  // The text still has 255 characters, but the escaped comma would fill bytes 255 and 256. A pair
  // is not split, so the comma is cut whole and 254 characters remain.
  QVERIFY(dialog.IsMarkedCut(InfoField::Artist));
  QCOMPARE(PlainToolTip(artist->toolTip()),
           QString("Artist: only the first 254 of 255 characters fit in the file; the rest is cut."));

  // Text set from code is measured again as well, and all signs of the mark disappear.
  title->setText(QString(255, 't'));
  QVERIFY(!dialog.IsMarkedCut(InfoField::Title));
  QVERIFY(title->toolTip().isEmpty());
  QVERIFY(title->styleSheet().isEmpty());
  // The mark asks nothing: OK takes the texts as they stand.
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // The dialog returns the text uncut and unescaped although it was marked: the mark only tells
  // the user what will happen later.
  QCOMPARE(dialog.Text(InfoField::Artist), std::string(254, 'a') + ",");
  QVERIFY(messages.shown.empty());
}

// With their growing numbers, 300 pieces make 1990 characters and 6000 make 46890.
void InformationDlgTest::LongerGivenTextIsShownAndTakenWhole_data() {
  QTest::addColumn<int>("pieces");  // "(c)<n>," pieces of the copyright
  QTest::newRow("beyond the typing limit") << 300;
  // 40000 characters and more: beyond a line edit's default limit of 32767.
  QTest::newRow("beyond a line edit's own limit") << 6000;
}

void InformationDlgTest::LongerGivenTextIsShownAndTakenWhole() {
  // A MIDI file's copyright has no length limit.
  QFETCH(int, pieces);
  std::string copyright;
  for (int i = 0; i < pieces; ++i) copyright += "(c)" + std::to_string(i) + ",";
  QVERIFY(copyright.size() > 1024);
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  dialog.SetText(InfoField::Copyright, copyright);
  dialog.show();
  QLineEdit* field = dialog.Field(InfoField::Copyright);
  // The text is plain ASCII, one character for each byte, so the two sizes can be compared.
  QCOMPARE(field->text().size(), qsizetype(copyright.size()));
  field->end(false);
  QTest::keyClicks(field, "x");  // no room to grow
  QCOMPARE(field->text().size(), qsizetype(copyright.size()));
  dialog.OkButton()->click();
  // The refused key press did not count as an edit that shortens the text: nothing was cut down to
  // the typing limit.
  QCOMPARE(dialog.Text(InfoField::Copyright), copyright);
}

// The number selects the branch of the switch in the test: 0 and 1 have cases of their own, 2
// takes the default.
void InformationDlgTest::CancelEscapeAndCloseTakeNothing_data() {
  QTest::addColumn<int>("way");
  QTest::newRow("Cancel") << 0;
  QTest::newRow("Escape") << 1;
  QTest::newRow("closing the window") << 2;
}

void InformationDlgTest::CancelEscapeAndCloseTakeNothing() {
  QFETCH(int, way);
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  dialog.SetText(InfoField::Title, "Old");
  dialog.SetCopyStatus(0x01);
  dialog.show();
  QTest::keyClicks(dialog.Field(InfoField::Title), "New");
  dialog.CopyStatusList()->setCurrentIndex(2);
  QSignalSpy rejected(&dialog, &QDialog::rejected);
  switch (way) {
    case 0: dialog.CancelButton()->click(); break;
    // Sent to the text field, as it would come while typing. QLineEdit leaves Escape unhandled, so
    // it moves up to the dialog, which rejects.
    case 1: QTest::keyClick(dialog.Field(InfoField::Title), Qt::Key_Escape); break;
    default: dialog.close(); break;
  }
  // Each way must end in exactly one rejection, so code waiting for the signal runs once.
  QCOMPARE(rejected.count(), 1);
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  QCOMPARE(dialog.Text(InfoField::Title), std::string("Old"));
  QCOMPARE(int(dialog.CopyStatus()), 0x01);
}

// A note on each of channels 1, 2 and 5.
std::vector<std::uint8_t> ThreeChannelSong() {
  using orvanex::test::TrackBuilder;
  // The builder counts channels from 0, so 0, 1 and 4 are the channels 1, 2 and 5 of the dialog.
  // Each has its own key, 60, 64 and 67, so a note tells which channel it came from.
  TrackBuilder t;
  t.Delta(0).NoteOn(0, 60, 100).Delta(0).NoteOn(1, 64, 100).Delta(0).NoteOn(4, 67, 100);
  t.Delta(480).NoteOff(0, 60).Delta(0).NoteOff(1, 64).Delta(0).NoteOff(4, 67).Delta(0).EndOfTrack();
  return orvanex::test::SmfBuilder(0, 480).Track(t).Build();
}

// Opens the preview with its button, changes the ticks while it is open, and closes it with the
// dialog.
void InformationDlgTest::PreviewOpensForTheTicksAndFollowsThem() {
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  // The button stays off until SetPreviewSource has given the dialog a song.
  QVERIFY(!dialog.PreviewButton()->isEnabled());  // nothing to preview yet
  const std::vector<std::uint8_t> song = ThreeChannelSong();
  dialog.SetPreviewSource(song.data(), song.size());
  dialog.SetSourceName("song.mid");
  dialog.show();
  // Under Cancel, as wide as it.
  QCOMPARE(dialog.PreviewButton()->x(), dialog.CancelButton()->x());
  QCOMPARE(dialog.PreviewButton()->width(), dialog.CancelButton()->width());
  QVERIFY(dialog.PreviewButton()->y() > dialog.CancelButton()->y() + dialog.CancelButton()->height() - 1);
  // The window is made by the first click, not together with the dialog.
  QVERIFY(dialog.PreviewWindow() == nullptr);

  QTest::mouseClick(dialog.PreviewButton(), Qt::LeftButton);
  orvanex::CPreviewWnd* preview = dialog.PreviewWindow();
  QVERIFY(preview != nullptr);
  QCOMPARE(preview->parentWidget(), &dialog);
  // Channels 1 to 4 ticked: MIDI channels 1 and 2 became VELM channels 0
  // and 1; channel 5 is context.
  QCOMPARE(preview->Model().notes.size(), std::size_t{2});
  // midiChannel counts from 0, so this is channel 1 of the boxes.
  QCOMPARE(preview->Model().channels[0].midiChannel, 0);
  QCOMPARE(preview->Model().context.size(), std::size_t{1});

  // Unticking 1 and ticking 5 follows at once.
  QTest::mouseClick(dialog.ChannelBox(0), Qt::LeftButton);
  QTest::mouseClick(dialog.ChannelBox(4), Qt::LeftButton);
  // Unticking 1 made room for 5, so 2, 3, 4 and 5 are ticked: 0x000F - 0x0001 + 0x0010 = 0x001E.
  QCOMPARE(dialog.ChannelMask(), 0x001E);
  QCOMPARE(preview->Model().channels[0].midiChannel, 1);
  // Channel 3 takes its place although it has no notes: places go by tick, in order of channel
  // number, not by who plays.
  QCOMPARE(preview->Model().channels[1].midiChannel, 2);
  QCOMPARE(preview->Model().notes.size(), std::size_t{2});
  // Key 67 is the note of channel 5, which was context before and is played now.
  QCOMPARE(preview->Model().notes[1].key, 67);

  // It closes with the dialog.
  dialog.reject();
  QVERIFY(dialog.PreviewWindow() == nullptr);
}

// The check box: off at first, under the Load Option group; ticked, the
// boxes name the song's channels to arrange, any number of them (preset to
// every channel with notes but 10); unticked, the earlier ticks come back
// with the limit of four.
void InformationDlgTest::ArrangeForTheQb1ChangesWhatTheChannelBoxesMean() {
  RecordingMessageBox messages;
  CInformationDlg dialog(messages);
  const std::vector<std::uint8_t> song = ThreeChannelSong();
  dialog.SetPreviewSource(song.data(), song.size());
  dialog.SetSurveySource(song.data(), song.size());
  dialog.show();
  QCheckBox* arrange = dialog.ArrangeBox();
  QCOMPARE(arrange->text(), QString("Arrange for the QB-1"));
  QVERIFY(!arrange->isChecked());
  QVERIFY(arrange->y() > dialog.ChannelBox(0)->y());
  QTest::mouseClick(dialog.ChannelBox(3), Qt::LeftButton);  // untick 4
  QTest::mouseClick(dialog.ChannelBox(8), Qt::LeftButton);  // tick 9
  // Channels 1, 2, 3 and 9: 0x0007 + 0x0100. A choice unlike the opening one, so that its return
  // at the end can be told from a reset.
  QCOMPARE(dialog.ChannelMask(), 0x0107);

  // Aimed at the indicator near the left edge. A check box reacts on its indicator and label only,
  // and the widget may be wider than both.
  QTest::mouseClick(arrange, Qt::LeftButton, {}, QPoint(4, arrange->height() / 2));
  QVERIFY(dialog.Arranging());
  // Ticks 3 and 9 are gone because those channels have no notes, while 5 was added.
  QCOMPARE(Checked(dialog), (QList<int>{1, 2, 5}));
  // Four more make seven, beyond the usual limit of four.
  for (int channel : {6, 7, 10, 12}) QTest::mouseClick(dialog.ChannelBox(channel - 1), Qt::LeftButton);
  QCOMPARE(Checked(dialog), (QList<int>{1, 2, 5, 6, 7, 10, 12}));
  QCOMPARE(Enabled(dialog), AllChannels());
  // The four added channels are silent, so they change neither the voices nor the number of notes.
  QVERIFY(dialog.SurveyRow()->SummaryLabel()->text().startsWith("Arranged: 3 voices take 3 of 3 notes"));
  // Suggest ticks the arrangement's channels.
  dialog.SurveyRow()->SuggestButton()->click();
  // The silent channels are unticked again.
  QCOMPARE(Checked(dialog), (QList<int>{1, 2, 5}));
  // The Preview plays the arranged song: three voices, nothing left in grey.
  QTest::mouseClick(dialog.PreviewButton(), Qt::LeftButton);
  QVERIFY(dialog.PreviewWindow() != nullptr);
  // Compared with the ordinary preview of this song, which plays two notes and shows the third as
  // context, all three are played here.
  QCOMPARE(dialog.PreviewWindow()->Model().notes.size(), std::size_t{3});
  QCOMPARE(dialog.PreviewWindow()->Model().context.size(), std::size_t{0});

  QTest::mouseClick(arrange, Qt::LeftButton, {}, QPoint(4, arrange->height() / 2));
  QVERIFY(!dialog.Arranging());
  // The ticks made while arranging are forgotten and those from before come back, channel 9
  // included.
  QCOMPARE(Checked(dialog), (QList<int>{1, 2, 3, 9}));
  // Four ticks are back, and with them the limit that disables the other boxes.
  QCOMPARE(Enabled(dialog), (QList<int>{1, 2, 3, 9}));
  QCOMPARE(dialog.ChannelMask(), 0x0107);
  dialog.reject();
}

// Creates the QApplication that widgets need, then runs the slots of the class.
QTEST_MAIN(InformationDlgTest)
#include "InformationDlg_test.moc"
