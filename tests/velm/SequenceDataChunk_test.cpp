#include "velm/SequenceDataChunk.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "base/ByteBuffer.h"
#include "base/ErrorCodes.h"
#include "tests/support/SongBuilder.h"
#include "tests/support/VelmAssembler.h"
#include "velm/SequenceDataEncoder.h"
#include "velm/SequenceDataStream.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::Hex;
using test::SongBuilder;
using test::ToHex;

// Tempo 120, division 480, time base 4 ms unless a case says otherwise:
// rate byte 0x11, c = 20 ticks per clock, f = 0.25746652 units per tick.
// Scaled times used below, S(t) = round(t * f):
//   S(240) = 61.79 -> 62     S(480) = 123.58 -> 124   S(500) = 128.73 -> 129
//   S(720) = 185.38 -> 185   S(740) = 190.53 -> 191   S(940) = 242.02 -> 242
//   S(950) = 244.59 -> 245   S(960) = 247.17 -> 247   S(1440) = 370.75 -> 371
// Durations and gates in two bytes: v - 128 = a * 128 + b gives 0x80 | a, b;
// 129 -> 80 01, 245 -> 80 75, 247 -> 80 77.

SetupRecord TestSetup() {
  SetupRecord setup{};
  for (int ch = 0; ch < 16; ++ch) {
    setup.bank[ch] = 0;
    setup.program[ch] = 0;
    setup.volume[ch] = 127;
  }
  setup.program[1] = 5;
  setup.volume[0] = 100;  // 0x64, written as it is (VolumeTable would give 98)
  return setup;
}

// The 58-byte header for TestSetup: duration 0 and the exclusive event
// FF F0 06 43 01 80 31 <rate> F7; then for channels 0-3 the bank
// (00 00 ch*64+0x31 bank), the program (00 00 ch*64+0x30 program) and the
// volume (00 00 ch*64+0x37 volume), each a duration 0 and a long control.
std::string Header(const char* rate) {
  return std::string("00 FF F0 06 43 01 80 31 ") + rate +
         " F7"
         " 00 00 31 00  00 00 71 00  00 00 B1 00  00 00 F1 00"
         " 00 00 30 00  00 00 70 05  00 00 B0 00  00 00 F0 00"
         " 00 00 37 64  00 00 77 7F  00 00 B7 7F  00 00 F7 7F";
}

constexpr const char* kEndOfSequence = " 00 00 00 00";

struct Encoded {
  Bytes payload;
  SeekPhraseMarks marks;
};

Encoded Encode(const SongBuilder& song, std::uint16_t tempo = 120, std::uint16_t division = 480) {
  Encoded e;
  const SequenceDataChunk chunk(tempo, division, 4, TestSetup(), song.List(), e.marks);
  EXPECT_EQ(chunk.Id(), 0x4D747371u);  // "Mtsq"
  e.payload.assign(chunk.Payload(), chunk.Payload() + chunk.PayloadSize());
  return e;
}

TEST(SequenceDataChunk, EmptySongIsHeaderAndEndOfSequence) {
  const SongBuilder song;
  const Encoded e = Encode(song);
  // 10 + 3 * 4 * 4 = 58 header bytes, then 00 00 00 00; no end-of-song marker.
  EXPECT_EQ(ToHex(e.payload), ToHex(Hex(Header("11") + kEndOfSequence)));
  EXPECT_EQ(e.payload.size(), 62u);
  EXPECT_FALSE(e.marks.HasMarks());
  EXPECT_EQ(e.marks.endPosition, 0u);
}

TEST(SequenceDataChunk, WrittenAsMtsqChunk) {
  const SongBuilder song;
  SeekPhraseMarks marks;
  const SequenceDataChunk chunk(120, 480, 4, TestSetup(), song.List(), marks);
  ByteBuffer out;
  chunk.Write(out);
  EXPECT_EQ(ToHex(out), ToHex(Hex("\"Mtsq\" 00 00 00 3E " + Header("11") + kEndOfSequence)));
}

struct Case {
  const char* name;
  std::function<void(SongBuilder&)> build;
  const char* body;  // the bytes between the header and 00 00 00 00
  std::uint16_t tempo = 120;
  std::uint16_t division = 480;
  const char* rate = "11";
};

void RunCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SongBuilder song;
    c->build(song);
    const Encoded e = Encode(song, c->tempo, c->division);
    EXPECT_EQ(ToHex(e.payload), ToHex(Hex(Header(c->rate) + " " + c->body + kEndOfSequence))) << c->name;
  }
}

TEST(SequenceDataChunk, NotesControlsAndRests) {
  const Case cases[] = {
      // Duration 00, note byte 0x1C (key 60, octave 0), gate S(480) = 124.
      {"quarter note", [](SongBuilder& s) { s.Note(0, 60, 0, 480); }, "00 1C 7C"},
      // Octave 1 first (00 72 01, then 00 for the note), note byte 0x7C.
      {"key 96 on channel 1", [](SongBuilder& s) { s.Note(1, 96, 0, 480); }, "00 00 72 01 00 7C 7C"},
      // S(271880) = round(69999.9988) = 70000 (69999.9988 is 70000.0 as a
      // float): four chain links of 16511 and 3956 left, 9D 74; then the
      // program change 00 30 05.
      {"70000-unit rest", [](SongBuilder& s) { s.Program(0, 5, 271880); },
       "FF 7F FF 00 FF 7F FF 00 FF 7F FF 00 FF 7F FF 00 9D 74 00 30 05"},
      // Bank (controller 0) is type 1, modulation (1) type 3, volume (7)
      // type 7 with 100 written as 98 (0x62), expression (11) type 11; on
      // channel 1 the bytes are 0x71, 0x73, 0x77, 0x7B. A program change on
      // channel 3 is 0xC0 + 0x30 = 0xF0.
      {"control events",
       [](SongBuilder& s) {
         s.Control(1, 0, 2, 0).Control(1, 1, 0x40, 0).Control(1, 7, 100, 0).Control(1, 11, 0x50, 0).Program(3, 7, 0);
       },
       "00 00 71 02  00 00 73 40  00 00 77 62  00 00 7B 50  00 00 F0 07"},
      // Nothing here writes bytes or moves the last time, so the program
      // change at 480 still has the duration S(480) - S(0) = 124: pitch
      // bend, sustain, channel and key pressure, a note-off, a controller
      // without an event type, a note on channel 4, a note of 19 ticks
      // (19 / 20 = 0 clocks), a note-on never closed (end tick 0),
      // system-exclusive and meta events, a program change on channel 4.
      {"events without bytes",
       [](SongBuilder& s) {
         s.Event(100, {0xE0, 0x00, 0x40})
             .Control(0, 64, 0x7F, 100)
             .Event(100, {0xD0, 0x40})
             .Event(100, {0xA0, 0x3C, 0x40})
             .Event(150, {0x80, 0x3C, 0x40})
             .Control(0, 2, 0x10, 200)
             .Note(4, 60, 0, 480)
             .Note(0, 62, 0, 19)
             .Note(0, 64, 100, 0)
             .Event(200, {0xF0, 0x03, 0x43, 0x10, 0xF7})
             .Event(200, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})
             .Program(4, 9, 300)
             .Program(0, 5, 480);
       },
       "7C 00 30 05"},
      // 0-480 and 240-960 overlap: one note 0-960, gate 247 (80 77). The
      // note at 960 starts as the first ends: duration S(960) = 247, gate
      // S(1440) - S(960) = 124.
      {"overlapping notes merge",
       [](SongBuilder& s) { s.Note(0, 60, 0, 480).Note(0, 60, 240, 960).Note(0, 60, 960, 1440); },
       "00 1C 80 77  80 77 1C 7C"},
      // 240-480 lies inside 0-960 and is absorbed; key 62 at 240 is its own
      // note: duration 62 (3E), byte 0x20 + 2 = 0x22, gate 124 - 62 = 62.
      {"merge keeps the later end and only the same key",
       [](SongBuilder& s) { s.Note(0, 60, 0, 960).Note(0, 60, 240, 480).Note(0, 62, 240, 480); },
       "00 1C 80 77  3E 22 3E"},
  };
  RunCases(std::begin(cases), std::end(cases));
}

TEST(SequenceDataChunk, ModulationRetriggersTheSoundingNote) {
  const Case cases[] = {
      // The note ends one clock (20 ticks) after the modulation: gate
      // S(500) = 129. Modulation at 480: 7C 00 33 40. The copy from 480 to
      // 960: duration 0, gate 247 - 124 = 123.
      {"split once", [](SongBuilder& s) { s.Note(0, 60, 0, 960).Control(0, 1, 0x40, 480); },
       "00 1C 80 01  7C 00 33 40  00 1C 7B"},
      // The copy is split again at 720: it lasts 480-740, gate 191 - 124 =
      // 67 (43); modulation after 185 - 124 = 61 (3D); the second copy
      // 720-960, gate 247 - 185 = 62 (3E).
      {"copy split again",
       [](SongBuilder& s) { s.Note(0, 60, 0, 960).Control(0, 1, 0x40, 480).Control(0, 1, 0x50, 720); },
       "00 1C 80 01  7C 00 33 40  00 1C 43  3D 00 33 50  00 1C 3E"},
      // 940 + 20 = 960, the note's end: still split. Modulation after
      // S(940) = 242 (80 72); the copy 940-960 has gate 247 - 242 = 5.
      {"exactly one clock left", [](SongBuilder& s) { s.Note(0, 60, 0, 960).Control(0, 1, 0x40, 940); },
       "00 1C 80 77  80 72 00 33 40  00 1C 05"},
      // 950 + 20 = 970 is past the end 960: the note stays whole.
      {"less than one clock left", [](SongBuilder& s) { s.Note(0, 60, 0, 960).Control(0, 1, 0x40, 950); },
       "00 1C 80 77  80 75 00 33 40"},
      // Channel 1 has no note: the modulation is written, nothing copied.
      {"other channel", [](SongBuilder& s) { s.Note(0, 60, 0, 960).Control(1, 1, 0x40, 480); },
       "00 1C 80 77  7C 00 73 40"},
      // Channel 5 writes nothing at all.
      {"channel past 3", [](SongBuilder& s) { s.Note(0, 60, 0, 960).Control(5, 1, 0x40, 480); }, "00 1C 80 77"},
  };
  RunCases(std::begin(cases), std::end(cases));
}

TEST(SequenceDataChunk, LongNotesAreContinued) {
  // Q = round(16511 / f) = round(64128.73) = 64129 ticks, S(Q) = 16511.
  // A note 0-100000 (S = 25747 > 16511): first part gate 16511 (FF 7F);
  // held next tick Q - 1 = 64128, remaining 35872. S(64128) = 16511 and
  // S(64127) = 16511 equal round(Q * f) = 16511, so the next tick moves to
  // 64126 (S = 16510), remaining 35874. At the end of the song: duration
  // 16510 (FF 7E), note 0x1C, gate S(35874) = round(9236.35) = 9236 (C7 14).
  const Case cases[] = {
      {"two parts", [](SongBuilder& s) { s.Note(0, 60, 0, 100000); }, "00 1C FF 7F  FF 7E 1C C7 14"},
      // Both continuations are due at 64126: the first takes the duration,
      // the second duration 0. Channel 1, key 60: 0x40 + 0x10 + 12 = 0x5C.
      {"two held at once", [](SongBuilder& s) { s.Note(0, 60, 0, 100000).Note(1, 60, 0, 100000); },
       "00 1C FF 7F  00 5C FF 7F  FF 7E 1C C7 14  00 5C C7 14"},
      // 0-140000: the continuation at 64126 is written before the program
      // change at 70000; its remaining 75874 ticks scale to 19535, so it is
      // a full part again and the note is held on at 64126 + 64128 =
      // 128254, remaining 11746; S(128254) - S(64126) = 16511 moves it
      // to 128251 (S = 33020, 16510 later), remaining 11749. Program change:
      // S(70000) - 16510 = 18023 - 16510 = 1513 (8A 69). Last part: 33020 -
      // 18023 = 14997 (F4 15), gate S(11749) = 3025 (96 51).
      {"three parts around an event", [](SongBuilder& s) { s.Note(0, 60, 0, 140000).Program(0, 5, 70000); },
       "00 1C FF 7F  FF 7E 1C FF 7F  8A 69 00 30 05  F4 15 1C 96 51"},
      // Key 96 in octave 1 (00 32 01 00, note byte 0x3C); key 30 at 1000
      // (S = 257: 81 01) moves the channel to octave -1 (00 32 81 00, index
      // 0, note 6), gate S(1480) - 257 = 381 - 257 = 124. The continuation
      // at 64126 comes 16510 - 257 = 16253 units later (16125 = 125 * 128 +
      // 125: FD 7D) and shifts back to octave 1 before its note byte.
      {"continuation with its own octave shift",
       [](SongBuilder& s) { s.Note(0, 96, 0, 100000).Note(0, 30, 1000, 1480); },
       "00 00 32 01 00 3C FF 7F  81 01 00 32 81 00 06 7C  FD 7D 00 32 01 00 3C C7 14"},
      // Tempo 218: F = round(8739 / 872) = 10, rate byte 0x09. Division 24:
      // c = 1, f = 11.442957 / 1 / 4 = 2.8607392. round(16511 / f) = 5772
      // would give the gate S(5772) = 16512, which only the chained form
      // holds; the full part is one tick shorter: 5771 ticks, gate 16509
      // (FF 7D). Held from 5770 (S = 16506, not 16509: not moved), remaining
      // 10000 - 5771 + 1 = 4230. Continuation: duration 16506 (FF 7A), gate
      // S(4230) = round(12100.93) = 12101 (DD 45).
      {"tick longer than a unit", [](SongBuilder& s) { s.Note(0, 60, 0, 10000); }, "00 1C FF 7D  FF 7A 1C DD 45", 218,
       24, "09"},
  };
  RunCases(std::begin(cases), std::end(cases));
}

TEST(SequenceDataChunk, StartMarkerRecordsItsPosition) {
  SongBuilder song;
  song.Mark(StartPoint, 0);
  const Encoded e = Encode(song);
  // Duration at 58, FF 00 at 59 and 60: the next event would start at 61.
  EXPECT_EQ(ToHex(e.payload), ToHex(Hex(Header("11") + " 00 FF 00" + kEndOfSequence)));
  EXPECT_EQ(e.marks.startPosition, 61u);
  EXPECT_FALSE(e.marks.stopPosition.has_value());
  EXPECT_TRUE(e.marks.phraseMarks.empty());
  EXPECT_EQ(e.marks.endPosition, 0u);  // no end-of-song marker
}

TEST(SequenceDataChunk, StopMarkerAtTheEndAddsTheEndOfSong) {
  SongBuilder song;
  song.Note(0, 60, 0, 480).Mark(StartPoint, 0).Mark(StopPoint, 480);
  const Encoded e = Encode(song);
  // 58: 00 1C 7C; 61: 00 FF 00, start 64; 64: 7C FF 00 (S(480)), stop 67;
  // the stop is the last thing written, so the end marker follows:
  // duration S(480) - S(480) = 0, FF 00 at 68, end position 70, then
  // 00 FF 00 and 00 00 00 00.
  EXPECT_EQ(ToHex(e.payload),
            ToHex(Hex(Header("11") + " 00 1C 7C  00 FF 00  7C FF 00  00 FF 00  00 FF 00" + kEndOfSequence)));
  EXPECT_EQ(e.marks.startPosition, 64u);
  EXPECT_EQ(e.marks.stopPosition, 67u);
  EXPECT_EQ(e.marks.endPosition, 70u);
}

TEST(SequenceDataChunk, StopMarkerFollowedByMoreHasNoEndOfSong) {
  SongBuilder song;
  song.Mark(StopPoint, 240).Program(0, 5, 480);
  const Encoded e = Encode(song);
  // Stop after S(240) = 62 (3E); program change 124 - 62 = 62 later.
  EXPECT_EQ(ToHex(e.payload), ToHex(Hex(Header("11") + " 3E FF 00  3E 00 30 05" + kEndOfSequence)));
  EXPECT_EQ(e.marks.stopPosition, 61u);
  EXPECT_EQ(e.marks.endPosition, 0u);
}

TEST(SequenceDataChunk, PhraseMarksAndTheEndMarker) {
  SongBuilder song;
  song.Mark(3, 0).Note(0, 60, 0, 960).Mark(4, 480);
  const Encoded e = Encode(song);
  // 58: 00 FF 00, A starts 61; 61: 00 1C 80 77 (gate 247); 65: 7C FF 00,
  // B starts 68; end marker after S(960) - S(480) = 123 (the last note end
  // less the last event): 68: 7B FF 00, end 71; 71: 00 FF 00.
  EXPECT_EQ(ToHex(e.payload),
            ToHex(Hex(Header("11") + " 00 FF 00  00 1C 80 77  7C FF 00  7B FF 00  00 FF 00" + kEndOfSequence)));
  ASSERT_EQ(e.marks.phraseMarks.size(), 2u);
  EXPECT_EQ(e.marks.phraseMarks[0].letter, 'A');
  EXPECT_EQ(e.marks.phraseMarks[0].start, 61u);
  EXPECT_EQ(e.marks.phraseMarks[1].letter, 'B');
  EXPECT_EQ(e.marks.phraseMarks[1].start, 68u);
  EXPECT_EQ(e.marks.endPosition, 71u);
  EXPECT_FALSE(e.marks.startPosition.has_value());
}

TEST(SequenceDataChunk, EndMarkerWaitsForAHeldNote) {
  SongBuilder song;
  song.Mark(3, 0).Note(0, 60, 0, 100000);
  const Encoded e = Encode(song);
  // The two parts as in LongNotesAreContinued; the continuation at 64126
  // raises the latest start to 64126 and the latest end to 100000, so the
  // end marker comes S(100000) - S(64126) = 25747 - 16510 = 9237 (C7 15)
  // after the last part: 58 mark, 61 first part, 65 continuation, 70 end
  // marker, end position 74.
  EXPECT_EQ(ToHex(e.payload), ToHex(Hex(Header("11") + " 00 FF 00  00 1C FF 7F  FF 7E 1C C7 14  C7 15 FF 00  00 FF 00" +
                                        kEndOfSequence)));
  EXPECT_EQ(e.marks.endPosition, 74u);
}

TEST(SequenceDataChunk, EveryMarkKindAtOneTick) {
  SongBuilder song;
  for (std::int32_t kind : {1, 2, 3, 4, 5, 6, 7, 10, 15}) song.Mark(kind, 0);
  song.Mark(StartPoint, 0).Mark(StartPoint, 0).Mark(StopPoint, 0);
  const Encoded e = Encode(song);
  // Each mark is 00 FF 00, the first starting at 58: mark i is recorded at
  // 61 + 3i. Kinds 10-15 have the letter 0x00. The second start point
  // replaces the first. The stop point is last, so the end marker follows.
  const char letters[] = {'I', 'E', 'A', 'B', 'S', 'K', 'R', '\0', '\0'};
  ASSERT_EQ(e.marks.phraseMarks.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(e.marks.phraseMarks[i].letter, letters[i]) << i;
    EXPECT_EQ(e.marks.phraseMarks[i].start, 61u + 3 * i) << i;
  }
  EXPECT_EQ(e.marks.startPosition, 61u + 3 * 10);
  EXPECT_EQ(e.marks.stopPosition, 61u + 3 * 11);
  EXPECT_EQ(e.marks.endPosition, 61u + 3 * 12);
  EXPECT_EQ(e.payload.size(), 58u + 3 * 12 + 3 + 3 + 4);
}

TEST(SequenceDataChunk, InputEventsStayUnchanged) {
  SongBuilder song;
  song.Note(0, 60, 0, 960).Note(0, 60, 240, 1200).Control(0, 1, 0x40, 480);
  (void)Encode(song);
  EXPECT_EQ(song.List().Count(), 3);
  EXPECT_EQ(song.At(0).EndTick(), 960u);
  EXPECT_EQ(song.At(1).StartTick(), 240u);
  EXPECT_EQ(song.At(1).EndTick(), 1200u);
}

TEST(SequenceDataChunk, RestPastThe32BitRange) {
  // Tempo 4370: F = round(0.49994) = 0, rate byte 0xFF, E = 8739 / 256 / 4,
  // m = 292.9397 ms per clock; division 24: c = 1, f = 73.234924. A program
  // change at tick 30,000,000: 30e6 * f = 2197047729.5, which is
  // 2197047808 in single precision (steps of 256), past 2^31. That is
  // 133065 chain links of 16511 and 11593 left: 11465 = 89 * 128 + 73 is
  // D9 49.
  SongBuilder song;
  song.Program(0, 5, 30000000);
  const Encoded e = Encode(song, 4370, 24);
  constexpr std::size_t kLinks = 133065;
  ASSERT_EQ(e.payload.size(), 58 + 4 * kLinks + 2 + 3 + 4);
  const Bytes header = Hex(Header("FF"));
  EXPECT_TRUE(std::equal(header.begin(), header.end(), e.payload.begin()));
  for (std::size_t i = 0; i < kLinks; ++i) {
    const std::uint8_t* link = e.payload.data() + 58 + 4 * i;
    ASSERT_EQ(ToHex(link, 4), "FF 7F FF 00") << "link " << i;
  }
  EXPECT_EQ(ToHex(e.payload.data() + 58 + 4 * kLinks, 9), "D9 49 00 30 05 00 00 00 00");
}

TEST(SequenceDataChunk, ALowerCeilingStopsTheSameWay) {
  // The rest of RestPastThe32BitRange: 532,327 bytes of payload.
  SongBuilder song;
  song.Program(0, 5, 30000000);
  SeekPhraseMarks marks;
  const SequenceDataChunk exact(4370, 24, 4, TestSetup(), song.List(), marks, 532327);
  EXPECT_EQ(exact.PayloadSize(), 532327u);
  try {
    SeekPhraseMarks more;
    const SequenceDataChunk chunk(4370, 24, 4, TestSetup(), song.List(), more, 532326);
    FAIL() << "encoded " << chunk.PayloadSize() << " bytes";
  } catch (int code) {
    EXPECT_EQ(code, Code(ConversionFailure::kNoMemory));
  }
}

TEST(SequenceDataChunk, StopsPastSixteenMebibytes) {
  // At the same rate a program change at tick 2^31 - 1 lies 1.57e11 units
  // away: 9.5 million chain links, far more than 16 MiB.
  SongBuilder song;
  song.Program(0, 5, 0x7FFFFFFF);
  SeekPhraseMarks marks;
  try {
    const SequenceDataChunk chunk(4370, 24, 4, TestSetup(), song.List(), marks);
    FAIL() << "encoded " << chunk.PayloadSize() << " bytes";
  } catch (int code) {
    EXPECT_EQ(code, Code(ConversionFailure::kNoMemory));
  }
}

// Outputs that will pass the ceiling stop as soon as that is certain, with
// the same -108, and outputs that fit still do, however close to it.
TEST(SequenceDataChunk, AnOutputThatWillPassTheCeilingStopsAtOnce) {
  struct Case {
    const char* name;
    std::function<void(SongBuilder&)> build;
    std::uint16_t tempo;
    std::uint16_t division;
  };
  const Case cases[] = {
      // Held notes on four channels, their parts on different ticks.
      {"held notes",
       [](SongBuilder& song) {
         for (std::uint8_t ch = 0; ch < 4; ++ch)
           for (std::uint8_t key = 40; key < 44; ++key)
             song.Note(ch, key, ch * 4u + key, 4000000u + ch * 4u + key);
       },
       120, 24},
      // A rest whose chain of 16511-unit links reaches far.
      {"long rest", [](SongBuilder& song) { song.Program(0, 5, 6000000); }, 4370, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongBuilder song;
    c.build(song);
    SeekPhraseMarks marks;
    const SequenceDataChunk whole(c.tempo, c.division, 4, TestSetup(), song.List(), marks);
    const auto size = static_cast<std::int32_t>(whole.PayloadSize());
    ASSERT_GT(size, 65536);
    SeekPhraseMarks exactMarks;
    const SequenceDataChunk exact(c.tempo, c.division, 4, TestSetup(), song.List(), exactMarks, size);
    EXPECT_EQ(exact.PayloadSize(), whole.PayloadSize());
    for (const std::int32_t ceiling : {size - 1, size / 8}) {
      ByteBuffer out;
      SeekPhraseMarks more;
      try {
        EncodeSequenceData(out, c.tempo, c.division, 4, TestSetup(), song.List(), more, ceiling);
        FAIL() << "encoded under " << ceiling;
      } catch (int code) {
        EXPECT_EQ(code, Code(ConversionFailure::kNoMemory));
      }
      // Far below the ceiling when it stopped: not written up to it first.
      if (ceiling == size / 8) {
        EXPECT_LT(out.Size(), 1024) << ceiling;
      }
    }
  }
}

}  // namespace
}  // namespace orvanex
