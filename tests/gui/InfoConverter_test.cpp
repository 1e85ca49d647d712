// The desktop converter: ConfirmSongInfo fills the Information dialog from
// the song information, and OK writes escaped texts, codes and channels back.
#include "gui/InfoConverter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "arrange/Arrangement.h"
#include "gui/InformationDlg.h"
#include "songinfo/SongInfo.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/SmfBuilder.h"

using orvanex::CInfoConverter;
using orvanex::CInformationDlg;
using orvanex::DefaultSongInfo;
using orvanex::InfoField;
using orvanex::SongInfo;
using orvanex::SongInfoDefaults;
using orvanex::test::ModalAnswers;

namespace {

// Stands in for the message window: the text is copied out of its view into a string and the call
// returns at once, so a test can read the messages later without a window waiting to be closed.
// The caption is dropped here.
struct RecordingMessageBox : orvanex::MessageBox {
  std::vector<std::string> texts;
  void ShowMessage(std::string_view, std::string_view text) override { texts.emplace_back(text); }
};

// Appends to what the field holds: end(false) moves the cursor behind the last character and drops
// a selection, which the first key would otherwise replace. A test that wants to replace the text
// clears the field first.
void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->end(false);
  for (const QChar c : text) {
    // QLineEdit inserts the text the event carries, so Key_unknown is enough for characters that
    // have no key code. sendEvent delivers before it returns, so the event can live on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
}

void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center()); }

// Every field and code of a SongInfo, for before-and-after comparisons.
std::string Snapshot(const SongInfo& info) {
  // The views gathered below point into this block, so it has to outlive the loop; the reference
  // keeps it within reach until the function ends.
  const auto& block = info.TextBlock();
  std::string s;
  for (std::string_view part :
       {block.CountryCode(), block.Title(), block.Composer(), block.Lyricist(), block.Arranger(), block.Artist(),
        block.Text(5), std::string_view(info.Vendor()), std::string_view(info.Carrier()),
        std::string_view(info.Category()), std::string_view(info.Copyright()), std::string_view(info.CreatedDate()),
        std::string_view(info.UpdatedDate()), std::string_view(info.AuxText(0)), std::string_view(info.AuxText(2))}) {
    s.append(part);
    // The separator makes a text that moves to the neighbouring field visible: "ab" and "" give
    // "ab||", while "a" and "b" give "a|b|".
    s.push_back('|');
  }
  // The codes go in as decimal digits, so a copy status of 0x03 ends the snapshot with "3|".
  for (int code : {info.ContentsClass(), info.ContentsType(), info.ContentsCode(), info.CopyStatus()}) {
    s += std::to_string(code) + "|";
  }
  return s;
}

// One note on channel 0, with optional copyright (FF 02) text.
orvanex::test::Bytes Song(const std::string& copyright = {}) {
  orvanex::test::TrackBuilder track;
  if (!copyright.empty()) track.Delta(0).Meta(0x02, copyright);
  track.Delta(0).NoteOn(0, 60, 100).Delta(480).NoteOff(0, 60).Delta(0).EndOfTrack();
  return orvanex::test::SmfBuilder(0, 480).Track(track).Build();
}

// ConvertSmf over `smf`; a thrown code comes back as "thrown <code>".
QString Convert(CInfoConverter& converter, orvanex::test::Bytes& smf, orvanex::ByteBuffer& out) {
  // The dialog opens inside ConvertSmf, so the caller must have queued its answer before calling
  // this. The result and a thrown int both become text, so a failing QCOMPARE prints the code;
  // another type of exception passes through.
  orvanex::ByteBuffer in;
  orvanex::test::WrapBytes(in, smf);
  try {
    return QString::number(converter.ConvertSmf(in, out));
  } catch (int code) {
    return "thrown " + QString::number(code);
  }
}

// Searches the raw bytes without parsing the file. The view is built with its length, so zero
// bytes in the binary output don't end the search early.
bool Contains(const orvanex::ByteBuffer& buffer, std::string_view text) {
  const std::string_view bytes(reinterpret_cast<const char*>(buffer.Data()), static_cast<std::size_t>(buffer.Size()));
  return bytes.find(text) != std::string_view::npos;
}

}  // namespace

// QtTest runs the slots in the order they are declared here and cleanup() after each of them. Each
// test builds its own converter; the state they share is the global DefaultSongInfo.
class InfoConverterTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Runs after a failed test too. Without it the title and vendor set by the test of the defaults
  // would still be there for the tests after it, where Type would append to them.
  void cleanup() { DefaultSongInfo = SongInfoDefaults{}; }
  void OpensFilledFromTheSongInformation();
  void OkWritesEscapedTextsCodesAndChannels();
  void UntouchedFieldsKeepTheirBytesAndAreEscaped();
  void TypedTitleIsCutToTheSlotOnAPairBoundary();
  void LongCopyrightSurvivesWhole();
  void CancelLeavesEverythingAsItWas();
  void UnstorableCharacterKeepsTheDialogOpen();
  void TypedCommaReachesTheFileEscapedAndTheNextFileShowsDefaults();
  void CopyrightFromTheMidiFileShowsCopyNo();
  void ArrangeForTheQb1GivesTheArrangedSongsFile();
};

// Sets escaped texts and codes, then checks from inside the open dialog that the fields show them
// unescaped.
void InfoConverterTest::OpensFilledFromTheSongInformation() {
  RecordingMessageBox messages;
  CInfoConverter converter(messages);
  converter.SetSourceName("/music/a,b.mid");
  SongInfo& info = converter.SongInformation();
  // In memory this is the four bytes V, backslash, comma, 1; the field must show three characters,
  // because the backslash belongs to the escape.
  info.SetVendor("V\\,1");       // escaped "V,1"
  info.SetCopyright("C:\\\\x");  // escaped "C:\x"
  auto block = info.TextBlock();
  block.SetTitle("T\\\\\\,");  // escaped backslash and comma
  // The block was taken as a copy, so the title reaches the song information only through this
  // call.
  info.SetTextBlock(block);
  info.SetCopyStatus(0x03);
  info.SetContentsType(0x00);
  converter.SetChannelMask(0x8000);  // never shown: every opening offers 1 to 4

  ModalAnswers answers;
  // Queued before ConfirmSongInfo, which returns only once the dialog is closed. A failing
  // QCOMPARE in here leaves the lambda, not the test function, and so skips the click at the end.
  answers.Add<CInformationDlg>([](CInformationDlg& d) {
    QCOMPARE(d.windowTitle(), QString("Information - /music/a,b.mid"));
    QCOMPARE(d.Field(InfoField::Vendor)->text(), QString("V,1"));
    QCOMPARE(d.Field(InfoField::Copyright)->text(), QString("C:\\x"));
    QCOMPARE(d.Field(InfoField::Title)->text(), QString("T\\,"));
    // The list position is not the code: 0x03 is the third entry, position 2.
    QCOMPARE(d.CopyStatusList()->currentIndex(), 2);
    QCOMPARE(d.ChannelMask(), 0x000F);
    d.CancelButton()->click();
  });
  QCOMPARE(converter.ConfirmSongInfo(), CInfoConverter::kCancelled);
  // Proves that the lambda ran. If no dialog had been answered, none of the checks inside it would
  // have been made.
  QCOMPARE(answers.Answered(), 1);
}

// Types plain texts and reads them back escaped: a backslash goes before each comma and each
// backslash, so the three characters of "V,\" are stored as five bytes.
void InfoConverterTest::OkWritesEscapedTextsCodesAndChannels() {
  RecordingMessageBox messages;
  CInfoConverter converter(messages);
  ModalAnswers answers;
  answers.Add<CInformationDlg>([](CInformationDlg& d) {
    Type(d.Field(InfoField::Title), "a,b");
    Type(d.Field(InfoField::Artist), "C:\\x");
    Type(d.Field(InfoField::Vendor), "V,\\");
    Type(d.Field(InfoField::CreatedDate), "2024,05");
    d.CopyStatusList()->setCurrentIndex(2);
    // Unchecking has to come first, because with four boxes ticked the others are disabled. The
    // mask goes from 0x000F to 0x000D here, and box 9 adds 0x0100 to make 0x010D.
    Click(d.ChannelBox(1));  // uncheck 2
    Click(d.ChannelBox(8));  // check 9
    d.OkButton()->click();
  });
  QCOMPARE(converter.ConfirmSongInfo(), CInfoConverter::kConfirmed);
  const SongInfo& info = converter.SongInformation();
  QCOMPARE(info.TextBlock().Title(), std::string_view("a\\,b"));
  QCOMPARE(info.TextBlock().Artist(), std::string_view("C:\\\\x"));
  QCOMPARE(info.Vendor(), std::string("V\\,\\\\"));
  QCOMPARE(info.CreatedDate(), std::string("2024\\,05"));
  QCOMPARE(int(info.CopyStatus()), 0x03);
  QCOMPARE(int(info.ContentsType()), 0x00);
  QCOMPARE(converter.ChannelMask(), 0x010D);
  QCOMPARE(answers.LeftOpen(), 0);
}

// OK with nothing edited must not send the texts through Unicode and back, which would change some
// of them, yet it must still escape them.
void InfoConverterTest::UntouchedFieldsKeepTheirBytesAndAreEscaped() {
  RecordingMessageBox messages;
  CInfoConverter converter(messages);
  SongInfo& info = converter.SongInformation();
  // Decoding gives U+2252, and encoding that gives 81 E0, so the comparison below would catch a
  // round trip.
  info.SetVendor("\x87\x90");               // CP932 duplicate of U+2252
  // Shown as U+FFFD, which EncodeCp932 refuses; OK can go through only because the original bytes
  // are kept.
  info.SetCategory(std::string("x\x80y"));  // 0x80 is not CP932
  info.SetCopyright("(c) A, B");            // from a MIDI file: held unescaped
  auto block = info.TextBlock();
  block.SetCountryCode("EN");
  block.SetText(5, "sixth");
  // Escaping has to go by characters, not bytes: taking the 0x5C for a backslash would double it
  // and give 83 5C 5C.
  block.SetComposer("\x83\x5C");  // KATAKANA SO, second byte 0x5C
  info.SetTextBlock(block);

  ModalAnswers answers;
  answers.Add<CInformationDlg>([](CInformationDlg& d) { d.OkButton()->click(); });
  QCOMPARE(converter.ConfirmSongInfo(), CInfoConverter::kConfirmed);
  QCOMPARE(info.Vendor(), std::string("\x87\x90"));
  QCOMPARE(info.Category(), std::string("x\x80y"));
  // The bare comma gained one backslash, although the user touched nothing.
  QCOMPARE(info.Copyright(), std::string("(c) A\\, B"));
  QCOMPARE(info.TextBlock().Composer(), std::string_view("\x83\x5C"));
  QCOMPARE(info.TextBlock().CountryCode(), std::string_view("EN"));
  QCOMPARE(info.TextBlock().Text(5), std::string_view("sixth"));
}

void InfoConverterTest::TypedTitleIsCutToTheSlotOnAPairBoundary() {
  // 150 commas escape to 300 bytes; the slot keeps 255 at most, and 127
  // whole pairs (254 bytes) are the most that end outside a pair.
  RecordingMessageBox messages;
  CInfoConverter converter(messages);
  ModalAnswers answers;
  answers.Add<CInformationDlg>([](CInformationDlg& d) {
    Type(d.Field(InfoField::Title), QString(150, ','));
    d.OkButton()->click();
  });
  QCOMPARE(converter.ConfirmSongInfo(), CInfoConverter::kConfirmed);
  std::string expected;
  // A 128th pair would need 256 bytes. Cutting at byte 255 instead would leave a backslash at the
  // end without the comma it escapes.
  for (int i = 0; i < 127; ++i) expected += "\\,";
  QCOMPARE(converter.SongInformation().TextBlock().Title(), std::string_view(expected));
}

void InfoConverterTest::LongCopyrightSurvivesWhole() {
  std::string copyright;
  for (int i = 0; i < 500; ++i) copyright += "ab";
  copyright += ", end";  // 1005 + ... characters and one comma
  // Twice 1005 bytes makes 2010, with two commas, so the escaped text has 2012. That is beyond the
  // 1024 characters the field lets a user type, but this text is given, not typed.
  copyright = copyright + copyright;
  QVERIFY(copyright.size() > 1024);
  RecordingMessageBox messages;
  CInfoConverter converter(messages);
  converter.SongInformation().SetCopyright(copyright);  // as the MIDI reader stores it
  ModalAnswers answers;
  answers.Add<CInformationDlg>([](CInformationDlg& d) { d.OkButton()->click(); });
  QCOMPARE(converter.ConfirmSongInfo(), CInfoConverter::kConfirmed);
  QCOMPARE(converter.SongInformation().Copyright(), orvanex::EscapeInfoText(copyright));
}

void InfoConverterTest::CancelLeavesEverythingAsItWas() {
  RecordingMessageBox messages;
  CInfoConverter converter(messages);
  SongInfo& info = converter.SongInformation();
  info.SetVendor("Vendor\\,x");
  info.SetCopyStatus(0x01);
  info.SetAuxText(0, "R512AB");
  // Five channels, more than the dialog lets the user tick, and not the 0x000F it opens with. A
  // mask written back on Cancel could therefore not pass for the old one.
  converter.SetChannelMask(0x1234);
  // A copy made before the dialog opens; info refers to the converter's own object and would show
  // any change.
  const std::string before = Snapshot(info);

  ModalAnswers answers;
  answers.Add<CInformationDlg>([](CInformationDlg& d) {
    Type(d.Field(InfoField::Vendor), "changed");
    d.CopyStatusList()->setCurrentIndex(0);
    Click(d.ChannelBox(0));
    d.CancelButton()->click();
  });
  QCOMPARE(converter.ConfirmSongInfo(), CInfoConverter::kCancelled);
  QCOMPARE(Snapshot(info), before);
  QCOMPARE(converter.ChannelMask(), 0x1234);
}

// Presses OK on a text with a character CP932 lacks, checks the refusal while the dialog is still
// open, then cancels.
void InfoConverterTest::UnstorableCharacterKeepsTheDialogOpen() {
  RecordingMessageBox messages;
  CInfoConverter converter(messages);
  converter.SongInformation().SetCarrier("plain");
  const std::string before = Snapshot(converter.SongInformation());
  ModalAnswers answers;
  answers.Add<CInformationDlg>([&messages](CInformationDlg& d) {
    Type(d.Field(InfoField::Carrier), QString("\u00E9"));
    d.OkButton()->click();
    QVERIFY(d.isVisible());
    QCOMPARE(d.focusWidget(), d.Field(InfoField::Carrier));
    QCOMPARE(messages.texts.size(), std::size_t{1});
    QCOMPARE(messages.texts[0],
             std::string("The field \"Carrier\" contains characters that cannot be stored in the song information."));
    // The refused OK left the dialog running, so something has to close it or ConfirmSongInfo
    // would not return.
    d.CancelButton()->click();
  });
  QCOMPARE(converter.ConfirmSongInfo(), CInfoConverter::kCancelled);
  QCOMPARE(answers.LeftOpen(), 0);
  QCOMPARE(Snapshot(converter.SongInformation()), before);
}

void InfoConverterTest::TypedCommaReachesTheFileEscapedAndTheNextFileShowsDefaults() {
  // Defaults are set before the converter exists and are plain text: the comma in the vendor is
  // shown as it stands and escaped on the way to the file.
  DefaultSongInfo.SetTitle("Default title");
  DefaultSongInfo.SetVendor("Acme, Ltd.");
  RecordingMessageBox messages;
  CInfoConverter converter(messages);
  ModalAnswers answers;
  answers.Add<CInformationDlg>([](CInformationDlg& d) {
    QCOMPARE(d.Field(InfoField::Vendor)->text(), QString("Acme, Ltd."));
    // Type appends, so without this the title would become "Default titleMe, myself".
    d.Field(InfoField::Title)->clear();
    Type(d.Field(InfoField::Title), "Me, myself");
    d.OkButton()->click();
  });
  answers.Add<CInformationDlg>([](CInformationDlg& d) {
    QCOMPARE(d.Field(InfoField::Title)->text(), QString("Default title"));
    d.OkButton()->click();
  });

  orvanex::test::Bytes smf = Song();
  orvanex::ByteBuffer firstOut;
  QCOMPARE(Convert(converter, smf, firstOut), QString("0"));
  // The last comma is the separator after the field, without a backslash; the one inside the title
  // has one. Matching both shows where the field ends.
  QVERIFY(Contains(firstOut, "ST:Me\\, myself,"));
  QVERIFY(Contains(firstOut, "VN:Acme\\, Ltd.,"));

  orvanex::ByteBuffer secondOut;
  QCOMPARE(Convert(converter, smf, secondOut), QString("0"));
  // Same converter and same song: the title typed for the first file must not carry over to the
  // second.
  QVERIFY(Contains(secondOut, "ST:Default title,"));
  QCOMPARE(answers.Answered(), 2);
}

void InfoConverterTest::CopyrightFromTheMidiFileShowsCopyNo() {
  RecordingMessageBox messages;
  CInfoConverter converter(messages);
  ModalAnswers answers;
  answers.Add<CInformationDlg>([](CInformationDlg& d) {
    QCOMPARE(d.CopyStatusList()->currentText(), QString("Save:OK, Copy:No"));
    QCOMPARE(d.Field(InfoField::Copyright)->text(), QString("(c) 2024, Someone"));
    d.OkButton()->click();
  });
  orvanex::test::Bytes smf = Song("(c) 2024, Someone");
  orvanex::ByteBuffer out;
  QCOMPARE(Convert(converter, smf, out), QString("0"));
  QVERIFY(Contains(out, "CR:(c) 2024\\, Someone,"));
  QCOMPARE(int(converter.SongInformation().CopyStatus()), 0x01);
}

// Creates the QApplication that the dialog's widgets need. It needs just the class declaration, so
// a test may be defined below it.
QTEST_MAIN(InfoConverterTest)
// Ticked, OK gives the file of the arranged song: what converting that song
// with channels 1 to 4 and the same texts gives. Unticked, the file of the
// song itself, as before.
void InfoConverterTest::ArrangeForTheQb1GivesTheArrangedSongsFile() {
  orvanex::test::TrackBuilder track;
  track.Delta(0).NoteOn(0, 60, 100).Delta(0).NoteOn(0, 64, 100).Delta(0).NoteOn(0, 67, 100);
  track.Delta(480).NoteOff(0, 60).Delta(0).NoteOff(0, 64).Delta(0).NoteOff(0, 67).Delta(0).EndOfTrack();
  orvanex::test::Bytes song = orvanex::test::SmfBuilder(0, 90).Track(track).Build();
  // Each call uses a fresh converter and types the same title, so two results can differ only
  // through the song or the check box.
  auto convert = [](orvanex::test::Bytes& smf, bool arrange) {
    RecordingMessageBox messages;
    CInfoConverter converter(messages);
    ModalAnswers answers;
    answers.Add<CInformationDlg>([arrange](CInformationDlg& d) {
      Type(d.Field(InfoField::Title), "Chord");
      if (arrange) Click(d.ArrangeBox());
      d.OkButton()->click();
    });
    orvanex::ByteBuffer out;
    const QString result = Convert(converter, smf, out);
    return std::make_pair(result,
                          std::string(reinterpret_cast<const char*>(out.Data()), static_cast<std::size_t>(out.Size())));
  };
  const auto [arrangedResult, arranged] = convert(song, true);
  QCOMPARE(arrangedResult, QString("0"));
  orvanex::Arrangement arrangement;
  // Mask 0x0001 names channel 1, the one channel of the song with notes, which must match what the
  // dialog ticks by itself once the box is on.
  QVERIFY(orvanex::ArrangeSmf(song.data(), song.size(), 0x0001, arrangement));
  orvanex::test::Bytes arrangedSong(arrangement.smf.begin(), arrangement.smf.end());
  const auto [againResult, again] = convert(arrangedSong, false);
  QCOMPARE(againResult, QString("0"));
  // Compared with == because the files are binary; QCOMPARE would try to print them on failure.
  QVERIFY(arranged == again);
  // One channel of three notes: three voices in the arranged song, one VELM
  // channel in the song's own file.
  const auto [plainResult, plain] = convert(song, false);
  // Guards the check above: if ticking the box did nothing, the two files of the same song would
  // be equal.
  QVERIFY(plain != arranged);
}

#include "InfoConverter_test.moc"
