// The bridge between the CP932 bytes of song texts and the Unicode the
// dialog's fields show.
#include "gui/Cp932Text.h"

#include <QTest>
#include <string>

using orvanex::DecodeCp932;
using orvanex::EncodeCp932;

class Cp932TextTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void Decodes_data();
  void Decodes();
  void Encodes_data();
  void Encodes();
  void RefusesWhatCp932CannotHold_data();
  void RefusesWhatCp932CannotHold();
};

void Cp932TextTest::Decodes_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");
  QTest::newRow("ascii, backslash and tilde stay") << QByteArray("a\\b~,") << QString("a\\b~,");
  // 0x83 0x5C is KATAKANA LETTER SO: its second byte is a backslash.
  QTest::newRow("double-byte with a backslash byte") << QByteArray("\x83\x5C") << QString(QChar(0x30BD));
  QTest::newRow("half-width katakana") << QByteArray("\xB1") << QString(QChar(0xFF71));
  // 0x87 0x90 (NEC row 13) and 0x81 0xE0 both stand for U+2252.
  QTest::newRow("duplicate code") << QByteArray("\x87\x90") << QString(QChar(0x2252));
  QTest::newRow("0x80 is not CP932") << QByteArray(
                                            "a\x80"
                                            "b")
                                     << QString(
                                            "a\uFFFD"
                                            "b");
  // 0x85 is a lead byte of an unassigned row: the pair is one bad character.
  QTest::newRow("unassigned pair") << QByteArray("\x85\x40z") << QString("\uFFFDz");
  QTest::newRow("lead byte at the end") << QByteArray("x\x81") << QString("x\uFFFD");
  QTest::newRow("empty") << QByteArray() << QString();
}

void Cp932TextTest::Decodes() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QCOMPARE(DecodeCp932(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))), text);
}

void Cp932TextTest::Encodes_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("ascii") << QString("C:\\x,y") << QByteArray("C:\\x,y");
  QTest::newRow("katakana SO") << QString(QChar(0x30BD)) << QByteArray("\x83\x5C");
  // The duplicate code comes back as the NEC-selected row-1 form.
  QTest::newRow("approximately equal") << QString(QChar(0x2252)) << QByteArray("\x81\xE0");
  QTest::newRow("hiragana A") << QString(QChar(0x3042)) << QByteArray("\x82\xA0");
}

void Cp932TextTest::Encodes() {
  QFETCH(QString, text);
  QFETCH(QByteArray, bytes);
  const auto encoded = EncodeCp932(text);
  QVERIFY(encoded.has_value());
  QCOMPARE(QByteArray::fromStdString(*encoded), bytes);
}

void Cp932TextTest::RefusesWhatCp932CannotHold_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("e acute") << QString("caf\u00E9");
  QTest::newRow("replacement character") << QString("\uFFFD");
  QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x8E\xB5");
}

void Cp932TextTest::RefusesWhatCp932CannotHold() {
  QFETCH(QString, text);
  QVERIFY(!EncodeCp932(text).has_value());
}

QTEST_GUILESS_MAIN(Cp932TextTest)
#include "Cp932Text_test.moc"
