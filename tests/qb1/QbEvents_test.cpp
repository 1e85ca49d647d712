// The QB-1 event stream: time conversion, note bytes, and the events that
// notes on one or more channels become.
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "qb1/QbConverter.h"
#include "tests/qb1/QbRun.h"
#include "tests/qb1/VelmPieces.h"

namespace orvanex::qbtest {
namespace {

TEST(QbEvents, MsToUnits) {
  struct Case {
    const char* name;
    std::uint64_t ms;
    bool tempoGiven;
    std::uint8_t code;
    std::uint64_t units;
  };
  // No tempo code: f = 1.7478 / 31, one unit about 17.74 ms; nearest unit.
  // Code 17: f = 1.7478 / 18, one unit about 10.30 ms; nearest even unit.
  const Case cases[] = {
      {"0 ms", 0, false, 30, 0},
      {"8 ms", 8, false, 30, 0},
      {"9 ms", 9, false, 30, 1},
      {"27 ms", 27, false, 30, 2},
      {"500 ms", 500, false, 30, 28},
      {"1000 ms", 1000, false, 30, 56},
      {"1500 ms", 1500, false, 30, 85},
      {"code 17, 1000 ms (97.1)", 1000, true, 17, 98},
      {"code 17, 500 ms (48.55)", 500, true, 17, 48},
      {"code 30 given, 9 ms", 9, true, 30, 0},
      {"code 30 given, 27 ms", 27, true, 30, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(QbConverter::MsToUnits(c.ms, c.tempoGiven, c.code), c.units) << c.name;
  // Times past the 32-bit range convert without wrapping.
  const std::uint64_t big = std::uint64_t{1} << 40;
  EXPECT_NEAR(double(QbConverter::MsToUnits(big, false, 30)), double(big) * 1.7478 / 31, 1.0);
}

// Note byte: (c / 12 + 1) x 64 + note code of c mod 12 x 4 + channel, with
// c = key - window offset - 116. Note codes 1 2 3 5 6 7 9 10 11 13 14 15.
TEST(QbEvents, EncodeNoteInEveryWindow) {
  struct Case {
    int window;
    std::uint8_t q;
    std::uint8_t key;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {0, 0, 104, 0x44},
      {0, 0, 115, 0x7C},
      {0, 0, 116, 0x84},
      {0, 1, 139, 0xFD},
      {1, 0, 116, 0x44},
      {1, 3, 116, 0x47},
      {1, 0, 119, 0x54},
      {1, 0, 151, 0xFC},
      {2, 0, 128, 0x44},
      {2, 0, 140, 0x84},
      {2, 2, 163, 0xFE},
      {3, 0, 140, 0x44},
      {3, 2, 152, 0x86},
      {3, 0, 175, 0xFC},
      // The final call encodes key 116 whatever the window: c = -12, -24.
      {2, 0, 116, 0x04},
      {3, 0, 116, 0xC4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QbConverter::EncodeNote((c.window - 1) * 12, c.q, c.key), c.expected)
        << "window " << c.window << " key " << int(c.key);
  }
}

// Below: no tempo code, piano in window 1, key 116 is note byte 0x44.
// Plan entries are (step code, gate code, flag); step lengths 2 3 4 6 8 9
// 12 18 24 48 for codes 1-10 and 16 24 36 48 for 12-15; gate lengths
// 1 2 3 5 7 8 11 17 with steps up to code 10, 15 23 29 32 35 41 47 56 above.
std::string EventsOf(const Bytes& sequence, const Bytes& seekPhrase = {}) {
  VelmFile f;
  f.sequence = Cat({sequence, EndMarker()});
  f.seekPhrase = seekPhrase;
  const Outcome out = ConvertFile(f.Build());
  EXPECT_EQ(out.result, 0);
  return Events(out);
}

TEST(QbEvents, SamePitchContinuesTheNote) {
  // Key 116 at 0 ms for 1000 ms (ends at 56), again at 500 ms for 1000 ms.
  // At T = 28 the note continues, its end becoming MsToUnits(1500) = 85.
  // Advance 0 -> 28: a = 28, b -> 49: D71 (24, gate 56): 44 6F; a = 4:
  // 371 (4, gate 17): 44 1F. Final instant 85 -> 84: F71: 44 7F; a = 8,
  // b = 9: 471 (6, gate 17): 44 27; a = 2, b = 3: 120 (2, gate 3): 44 0A.
  EXPECT_EQ(EventsOf(Cat({At(0, Key(0, 116, 250)), At(125, Key(0, 116, 250))})), "44 6F 44 1F 44 7F 44 27 44 0A");
}

TEST(QbEvents, DifferentPitchCutsTheNote) {
  // Key 117 (c = 1, note code 2: 0x48) at 500 ms for 500 ms. Channel 0 is
  // advanced to T = 28 as above (44 6F 44 1F) and its note cut there; the
  // new one ends at 56. a = 28, b = 28: D71: 48 6F; a = 4, b = 4: 171
  // (2, gate 17): 48 0F; a = 2, b = 2: 110 (2, gate 2): 48 09.
  EXPECT_EQ(EventsOf(Cat({At(0, Key(0, 116, 250)), At(125, Key(0, 117, 125))})), "44 6F 44 1F 48 6F 48 0F 48 09");
}

TEST(QbEvents, TwoChannelsAtOneInstant) {
  // Both channels at 0 to 56. Each round, channel 0 is best (first of the
  // equal candidates) and channel 1 is advanced with step 0 first (row 0).
  // Round 1: channel 1 at [0][49] = B71 (step 0, gate 56): 45 5F; channel 0
  // F71: 44 7F. Round 2 at 48: channel 1 [0][8] = 050: 45 05; channel 0
  // [4][8] = 550: 44 2D.
  EXPECT_EQ(EventsOf(Cat({At(0, Key(0, 116, 250)), At(0, Key(1, 116, 250))})), "45 5F 44 7F 45 05 44 2D");
}

TEST(QbEvents, RestsLeadFromTheStartPointToTheFirstNote) {
  // Sequence: a 500 ms no-operation event (bytes 0-2), then key 116 after
  // another 500 ms. The note ends at MsToUnits(2000) = 113, final instant
  // 112: 44 7F, 44 27, 44 0A as in the continuation case.
  const Bytes seq = Cat({At(125, Nop()), At(125, Key(0, 116, 250))});
  // Start at offset 3 (500 ms): S0 = 28, T = 56. a = 28, b = 0: 902 (24):
  // rest 30 48; a = 4: 300 (4): rest 30 18.
  EXPECT_EQ(EventsOf(seq, Cat({Text("st:"), Be32(3), Text(",")})), "30 48 30 18 44 7F 44 27 44 0A");
  // No start point: S0 = 0. a = 56 -> 50: A01 (48): 30 50; a = 8: 500 (8): 30 28.
  EXPECT_EQ(EventsOf(seq), "30 50 30 28 44 7F 44 27 44 0A");
  // Start at the note's own instant: no rest.
  EXPECT_EQ(EventsOf(Cat({At(250, Nop()), At(0, Key(0, 116, 250))}), Cat({Text("st:"), Be32(4), Text(",")})),
            "44 7F 44 27 44 0A");
}

TEST(QbEvents, NoteEndingAtItsStartStartsNothing) {
  // A gate of one tick (4 ms) converts to 0 units, the note's own instant.
  EXPECT_EQ(EventsOf(At(0, Key(0, 116, 1))), "");
}

TEST(QbEvents, ModulationSetsTheVibratoBit) {
  EXPECT_EQ(EventsOf(Cat({At(0, Control(0, 3, 64)), At(0, Key(0, 116, 250))})), "44 FF 44 AD");
  EXPECT_EQ(EventsOf(Cat({At(0, Control(0, 3, 63)), At(0, Key(0, 116, 250))})), "44 7F 44 2D");
}

TEST(QbEvents, GivenTempoCodeUsesEvenUnits) {
  // Code 17: the note ends at 98. F71 to 48, F71 again (a = 50, b = 50) to
  // 96, then a = b = 2: 110 (2, gate 2): 44 09.
  VelmFile f;
  f.setup = TempoMessage(17);
  f.sequence = Cat({At(0, Key(0, 116, 250)), EndMarker()});
  const Outcome out = ConvertFile(f.Build());
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(Events(out), "44 7F 44 7F 44 09");
}

TEST(QbEvents, OctaveShiftMovesKeysOutOfTheWindow) {
  // Octave shift -1 (value 0x81): octave 1 note 1 becomes key 104, below
  // piano's window 1 once another note keeps the channel at window 1.
  VelmFile f;
  f.sequence = Cat({At(0, Key(0, 151, 25)), At(0, Control(0, 2, 0x81)), At(10, Key(0, 116, 25)), EndMarker()});
  const Outcome out = ConvertFile(f.Build());
  EXPECT_EQ(out.result, kQbNotesLeftOut);
}

// The event pass of a track without start and stop points takes the events
// the first pass kept, as far as they fit, and reads a longer track again.
// A start point at the first event (time 0, leaving nothing out) makes it
// read the bytes instead: both give the same form, result and outcomes,
// also when the area fills.
TEST(QbEvents, KeptEventsAndReadEventsGiveOneForm) {
  const Bytes pattern = Cat({At(0, Key(0, 130, 40)), At(0, Key(1, 118, 0)), At(3, Control(0, 2, 0x81)),
                             At(5, Key(0, 140, 12)), At(2, Control(1, 3, 80)), At(7, Key(1, 121, 30)),
                             At(0, Control(0, 2, 0)), At(9, Key(0, 151, 60)), At(4, Key(2, 104, 20))});
  for (int copies : {40, 700}) {  // 360 and 6,300 events: within the kept ones, and past them
    Bytes sequence;
    for (int i = 0; i < copies; ++i) sequence = Cat({sequence, pattern});
    VelmFile kept;
    kept.sequence = Cat({sequence, EndMarker()});
    VelmFile read = kept;
    read.seekPhrase = Cat({Text("st:"), Be32(0), Text(",")});
    for (std::uint32_t capacity : {65536u, 600u}) {
      QbNoteReport a;
      QbNoteReport b;
      std::vector<std::uint8_t> areaA(capacity);
      std::vector<std::uint8_t> areaB(capacity);
      std::uint32_t writtenA = 0;
      std::uint32_t writtenB = 0;
      const Bytes fileA = kept.Build();
      const Bytes fileB = read.Build();
      QbConverter x;
      QbConverter y;
      const int ra = x.Convert(fileA.data(), std::uint32_t(fileA.size()), areaA.data(), capacity, writtenA, &a);
      const int rb = y.Convert(fileB.data(), std::uint32_t(fileB.size()), areaB.data(), capacity, writtenB, &b);
      ASSERT_GE(ra, 0) << copies << " " << capacity;
      EXPECT_EQ(ra, rb);
      ASSERT_EQ(writtenA, writtenB);
      EXPECT_TRUE(std::equal(areaA.begin(), areaA.begin() + writtenA, areaB.begin())) << copies << " " << capacity;
      ASSERT_EQ(a.notes.size(), b.notes.size());
      EXPECT_EQ(a.notes.size(), std::size_t(copies) * 6);
      for (std::size_t i = 0; i < a.notes.size(); ++i) {
        // Offsets differ by the start point's chunk before the sequence data.
        EXPECT_EQ(a.notes[i].index, b.notes[i].index);
        EXPECT_EQ(a.notes[i].offset + 16, b.notes[i].offset);
        EXPECT_EQ(a.notes[i].timeMs, b.notes[i].timeMs);
        EXPECT_EQ(a.notes[i].key, b.notes[i].key);
        EXPECT_EQ(a.notes[i].outcome, b.notes[i].outcome) << i;
      }
    }
  }
}

}  // namespace
}  // namespace orvanex::qbtest
