#include "qb1/QbConverter.h"

#include <gtest/gtest.h>

#include "tests/qb1/QbRun.h"
#include "tests/qb1/VelmPieces.h"

namespace orvanex::qbtest {
namespace {

// One note, octave 1 note 1 (key 116) at 0 ms, gate 250 ticks of 4 ms =
// 1000 ms, program 0, no tempo code, no start or stop point.
Bytes OneNoteFile() {
  VelmFile f;
  f.sequence = Cat({At(0, Note(0, 1, 1, 250)), EndMarker()});
  return f.Build();
}

Bytes NoNoteFile() {
  VelmFile f;
  f.sequence = Cat({At(0, Control(0, 0, 5)), At(10, Nop()), EndMarker()});
  return f.Build();
}

// Two QB-1 channels (VELM channels 0 and 1), the same note at the same instant.
Bytes TwoChannelFile() {
  VelmFile f;
  f.sequence = Cat({At(0, Note(0, 1, 1, 250)), At(0, Note(1, 1, 1, 250)), EndMarker()});
  return f.Build();
}

// Piano in window 1 keeps its voice bytes; without a tempo code the block
// carries the default code 30 (0x1E). 2 + 4 x 8 + 32 + 18 = 84 bytes.
TEST(QbConverter, OneNoteFileGivesTwoEventsAnd88Bytes) {
  // The note byte: c = 116 - 0 - 116 = 0, octave code 1, note code 1: 0x44.
  // MsToUnits(1000) = 56 is the note end. First event: a = 56 -> 50,
  // b = 56 -> 49, plan F71: step code 15 (48 units), gate code 7 (56 with a
  // long step): 0x7F. Second: a = b = 8, plan 550: step 5 (8), gate 5: 0x2D.
  const Outcome out = ConvertFile(OneNoteFile());
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.written, 88u);
  EXPECT_EQ(out.form, Cat({SetupBlock(kPiano), H("44 7F 44 2D")}));
}

TEST(QbConverter, FileWithoutNotesIsTheSetupBlockAlone) {
  const Outcome out = ConvertFile(NoNoteFile());
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.written, 84u);
  EXPECT_EQ(out.form, SetupBlock(kPiano));  // an empty channel list plays piano (program 0)
}

TEST(QbConverter, AnAreaOf84BytesHoldsTheSetupBlockOnly) {
  const Outcome out = ConvertFile(OneNoteFile(), 84);
  EXPECT_EQ(out.result, kQbOutputFull);
  EXPECT_EQ(out.written, 84u);
  EXPECT_EQ(out.form, SetupBlock(kPiano));
}

TEST(QbConverter, AnAreaOf90BytesEndsAfterTheThirdEvent) {
  // Full form: 45 5F 44 7F 45 05 44 2D (see the two-channel event test).
  ASSERT_EQ(ConvertFile(TwoChannelFile()).form, Cat({SetupBlock(kPiano), H("45 5F 44 7F 45 05 44 2D")}));
  const Outcome out = ConvertFile(TwoChannelFile(), 90);
  EXPECT_EQ(out.result, kQbOutputFull);
  EXPECT_EQ(out.written, 90u);
  EXPECT_EQ(out.form, Cat({SetupBlock(kPiano), H("45 5F 44 7F 45 05")}));
}

// The setup block goes out as 1-byte writes for its 34 zero bytes, one
// 8-byte write per voice record and one 18-byte write for the tempo block.
// Once one of them is refused, no event is written either.
TEST(QbConverter, SmallAreasHoldTheSetupWritesThatFit) {
  struct Case {
    const char* name;
    std::uint32_t capacity;
    Bytes form;  // the setup writes that fit, in order
  };
  const Case cases[] = {
      {"first zero byte only", 1, {0}},
      // 2 + 3 x 8 = 26; the fourth record (34) is refused, 7 zero bytes fit.
      {"three records, then seven zero bytes", 33, Cat({{0, 0}, kPiano, kPiano, kPiano, Bytes(7, 0)})},
      {"four records, then six zero bytes", 40, Cat({{0, 0}, kPiano, kPiano, kPiano, kPiano, Bytes(6, 0)})},
      {"all but the tempo block", 83, Cat({{0, 0}, kPiano, kPiano, kPiano, kPiano, Bytes(32, 0)})},
  };
  for (const Case& c : cases) {
    const Outcome out = ConvertFile(OneNoteFile(), c.capacity);
    EXPECT_EQ(out.result, kQbOutputFull) << c.name;
    EXPECT_EQ(out.written, c.form.size()) << c.name;
    EXPECT_EQ(out.form, c.form) << c.name;
  }
  // Without any event, the same refusals are no remark.
  const Outcome none = ConvertFile(NoNoteFile(), 83);
  EXPECT_EQ(none.result, 0);
  EXPECT_EQ(none.written, 66u);
}

TEST(QbConverter, AFailureLeavesTheWrittenSizeAlone) {
  Bytes file = OneNoteFile();
  file[20] ^= 0x01;
  const Outcome out = ConvertFile(file);
  EXPECT_EQ(out.result, kQbChecksum);
  EXPECT_EQ(out.written, kUnset);
}

TEST(QbConverter, OneConverterServesSeveralFilesAlike) {
  QbConverter converter;
  std::vector<std::uint8_t> area(65536);
  const Bytes two = TwoChannelFile();
  const Bytes one = OneNoteFile();
  std::uint32_t written = 0;
  ASSERT_EQ(converter.Convert(two.data(), std::uint32_t(two.size()), area.data(), 65536, written), 0);
  ASSERT_EQ(converter.Convert(one.data(), std::uint32_t(one.size()), area.data(), 65536, written), 0);
  EXPECT_EQ(Bytes(area.begin(), area.begin() + written), ConvertFile(one).form);
}

TEST(QbConverter, ManyEventsFillTheAreaAndStopThere) {
  // 400 notes of 1000 ms, one after another, each needing two events.
  Bytes seq;
  for (int i = 0; i < 400; ++i) seq = Cat({seq, At(i == 0 ? 0 : 250, Note(0, 1, 1, 250))});
  VelmFile f;
  f.sequence = Cat({seq, EndMarker()});
  const Outcome whole = ConvertFile(f.Build());
  ASSERT_EQ(whole.result, 0);
  ASSERT_GT(whole.written, 84u + 2 * 400);
  const Outcome cut = ConvertFile(f.Build(), 84 + 2 * 301);
  EXPECT_EQ(cut.result, kQbOutputFull);
  EXPECT_EQ(cut.written, 84u + 2 * 301);
  EXPECT_EQ(cut.form, Bytes(whole.form.begin(), whole.form.begin() + cut.written));
}

}  // namespace
}  // namespace orvanex::qbtest

namespace orvanex::qbtest {
namespace {

// Damaged but signed files of every kind: each conversion must end, stay in
// bounds (the sanitizers watch) and report a result of the known set.
TEST(QbConverter, SignedRandomDamageAlwaysEnds) {
  VelmFile f;
  f.setup = Cat({TempoMessage(0x11), VoiceMessage(0, 0, 0, 0xF1, H("21 7B 8C A0 31 57 8C 00 00 11 22 44"))});
  f.seekPhrase = Cat({Text("st:"), Be32(12), Text(","), Text("sp:"), Be32(40), Text(",")});
  f.sequence =
      Cat({At(0, SequenceTempo(0x11)), At(0, Control(0, 0, 3)), At(0, Control(1, 7, 90)), At(0, Key(0, 116, 250)),
           At(3, Key(1, 140, 30)), At(0, Control(2, 3, 100)), At(20, Key(2, 104, 300)), At(0, Key(3, 151, 2)),
           At(200, Nop()), At(1, Key(0, 117, 16600)), At(16600, Key(1, 130, 5)), EndMarker()});
  const Bytes base = f.Build();
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  std::vector<std::uint8_t> area(4096);
  for (int round = 0; round < 4000; ++round) {
    Bytes file = base;
    const int changes = 1 + next() % 4;
    for (int i = 0; i < changes; ++i) {
      const std::size_t at = 8 + next() % (file.size() - 10);
      file[at] = std::uint8_t(next() >> 24);
    }
    if (next() % 8 != 0) Sign(file);
    if (next() % 16 == 0) file.resize(next() % file.size());
    const std::uint32_t capacity = std::uint32_t(next() % 200);
    QbConverter converter;
    std::uint32_t written = kUnset;
    const int r = converter.Convert(file.data(), std::uint32_t(file.size()), area.data(), capacity, written);
    ASSERT_TRUE((r >= -10 && r <= -9) || (r >= -7 && r <= 3)) << round << ": " << r;
    if (r >= 0) {
      ASSERT_LE(written, capacity);
    } else {
      ASSERT_EQ(written, kUnset);
    }
  }
}

}  // namespace
}  // namespace orvanex::qbtest
