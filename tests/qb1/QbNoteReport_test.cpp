// The note report: every VELM note gets exactly one QB-1 outcome, and the
// conversion's result and bytes are the same with and without a report.
#include "qb1/QbNoteReport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "pipeline/DefaultVoiceConverter.h"
#include "pipeline/VelmConverter.h"
#include "tests/qb1/QbRun.h"
#include "tests/support/PianoSetup.h"
#include "tests/support/SongBuilder.h"
#include "tests/support/VelmAssembler.h"
#include "velm/VelmDecoder.h"

namespace orvanex::qbtest {
namespace {

using O = QbNoteOutcome;

struct Reported {
  Outcome plain;       // without a report
  Outcome withReport;  // the same file with one
  QbNoteReport report;
};

Reported ConvertBoth(const Bytes& file, std::uint32_t capacity = 65536) {
  Reported r;
  r.plain = ConvertFile(file, capacity);
  std::vector<std::uint8_t> area(capacity, 0xEE);
  QbConverter converter;
  std::uint32_t written = kUnset;
  const int result =
      converter.Convert(file.data(), std::uint32_t(file.size()), area.data(), capacity, written, &r.report);
  const std::uint32_t n = written == kUnset ? 0 : written;
  r.withReport = {result, written, Bytes(area.begin(), area.begin() + n)};
  return r;
}

// Outcomes by note index; a note reported twice or never shows as a gap or
// a second entry.
std::vector<O> ByIndex(const QbNoteReport& report) {
  std::vector<QbNote> notes = report.notes;
  std::sort(notes.begin(), notes.end(), [](const QbNote& a, const QbNote& b) { return a.index < b.index; });
  std::vector<O> out;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(notes[i].index, i) << "note indices are 0 to n - 1, each once";
    out.push_back(notes[i].outcome);
  }
  return out;
}

// Note events of a file's sequence data, as the VELM decoder reads them.
std::size_t CountNoteEvents(const Bytes& file) {
  const VelmReport decoded = DecodeVelm(file.data(), file.size());
  std::size_t notes = 0;
  for (const auto& track : decoded.tracks) {
    for (const auto& event : track.events) notes += event.kind == SequenceKind::kNote ? 1 : 0;
  }
  return notes;
}

// The report over one file: every note once, and the result's flags.
void ExpectPartition(const Bytes& file, std::uint32_t capacity, const std::string& name) {
  const Reported r = ConvertBoth(file, capacity);
  ASSERT_GE(r.plain.result, 0) << name;
  EXPECT_EQ(r.withReport.result, r.plain.result) << name;
  EXPECT_EQ(r.withReport.written, r.plain.written) << name;
  EXPECT_EQ(r.withReport.form, r.plain.form) << name;
  const std::vector<O> outcomes = ByIndex(r.report);
  EXPECT_EQ(outcomes.size(), CountNoteEvents(file)) << name;
  const bool outside = std::count(outcomes.begin(), outcomes.end(), O::kOutsideWindow) > 0;
  EXPECT_EQ(outside, (r.plain.result & kQbNotesLeftOut) != 0) << name;
  const bool noRoom = std::count(outcomes.begin(), outcomes.end(), O::kNoRoom) > 0;
  if (noRoom) {
    EXPECT_NE(r.plain.result & kQbOutputFull, 0) << name;
  }
  std::uint32_t total = 0;
  for (std::uint32_t n : r.report.Counts()) total += n;
  EXPECT_EQ(total, outcomes.size()) << name;
}

// One file per outcome; no tempo code (one unit about 17.74 ms), piano in
// window 1 (keys 116 to 151, MIDI keys 49 to 84), 4 ms ticks.
TEST(QbNoteReport, EveryOutcomeOnBuiltFiles) {
  // Bytes 0-2: key 116 at 0 ms; 3-5: a no-operation event at 500 ms; 6-8:
  // key 117; 9-11: a no-operation at 1000 ms; 12-14: key 118.
  const Bytes marked =
      Cat({At(0, Key(0, 116, 25)), At(125, Nop()), At(0, Key(0, 117, 25)), At(125, Nop()), At(0, Key(0, 118, 25))});
  struct Case {
    const char* name;
    Bytes sequence;
    Bytes seekPhrase;
    std::uint32_t capacity;
    int result;
    std::vector<O> outcomes;
  };
  const Case cases[] = {
      {"one note", At(0, Key(0, 116, 250)), {}, 65536, 0, {O::kKept}},
      // 151 and 104 span octave indices 2 to 5: window 1 lies inside them.
      {"below the window",
       Cat({At(0, Key(0, 151, 25)), At(10, Key(0, 104, 25))}),
       {},
       65536,
       1,
       {O::kKept, O::kOutsideWindow}},
      {"gate 0", Cat({At(0, Key(0, 116, 0)), At(10, Key(0, 117, 25))}), {}, 65536, 0, {O::kNoGate, O::kKept}},
      // Start at offset 6 (500 ms), stop at offset 12 (1000 ms).
      {"start and stop",
       marked,
       Cat({Text("st:"), Be32(6), Text(","), Text("sp:"), Be32(12), Text(",")}),
       65536,
       0,
       {O::kOutsidePlayRange, O::kKept, O::kOutsidePlayRange}},
      // One tick, 4 ms: its end converts to unit 0, its own instant.
      {"too short", Cat({At(0, Key(0, 116, 1)), At(10, Key(0, 117, 25))}), {}, 65536, 0, {O::kTooShort, O::kKept}},
      // At 500 ms (unit 28) the first note, ending at 56, still sounds.
      {"same pitch", Cat({At(0, Key(0, 116, 250)), At(125, Key(0, 116, 250))}), {}, 65536, 0, {O::kKept, O::kJoined}},
      // Two pitches at one instant on one channel: the second takes its place.
      {"chord on one channel",
       Cat({At(0, Key(0, 116, 250)), At(0, Key(0, 117, 250))}),
       {},
       65536,
       0,
       {O::kDisplaced, O::kKept}},
      // 90 bytes hold three events: two for the first note, the first of the
      // second note's two; the area is full before the third note.
      {"area full",
       Cat({At(0, Key(0, 116, 250)), At(250, Key(0, 117, 250)), At(250, Key(0, 118, 250)), At(250, Key(0, 119, 250))}),
       {},
       90,
       2,
       {O::kKept, O::kKept, O::kNoRoom, O::kNoRoom}},
      // The note outside the window comes before the area fills up; the
      // third note starts where the first ends and writes the third event.
      {"area full after a note outside",
       Cat({At(0, Key(0, 151, 250)), At(250, Key(0, 104, 250)), At(0, Key(0, 140, 250)), At(250, Key(0, 139, 250))}),
       {},
       90,
       3,
       {O::kKept, O::kOutsideWindow, O::kKept, O::kNoRoom}},
  };
  for (const Case& c : cases) {
    VelmFile f;
    f.sequence = Cat({c.sequence, EndMarker()});
    f.seekPhrase = c.seekPhrase;
    const Reported r = ConvertBoth(f.Build(), c.capacity);
    EXPECT_EQ(r.plain.result, c.result) << c.name;
    EXPECT_EQ(r.withReport.result, r.plain.result) << c.name;
    EXPECT_EQ(r.withReport.written, r.plain.written) << c.name;
    EXPECT_EQ(r.withReport.form, r.plain.form) << c.name;
    EXPECT_TRUE(r.report.complete) << c.name;
    EXPECT_EQ(ByIndex(r.report), c.outcomes) << c.name;
  }
}

TEST(QbNoteReport, RecordsCarryChannelTimeKeyAndGate) {
  // Channel 1 gets key 127 (MIDI 60) at 500 ms for 100 ms; channel 3 key 116
  // (MIDI 49) at 0 ms for 40 ms. Both use window 1: MIDI keys 49 to 84.
  VelmFile f;
  f.sequence = Cat({At(0, Key(3, 116, 10)), At(125, Key(1, 127, 25)), EndMarker()});
  const Bytes file = f.Build();
  const Reported r = ConvertBoth(file);
  ASSERT_EQ(r.report.notes.size(), 2u);
  std::vector<QbNote> notes = r.report.notes;
  std::sort(notes.begin(), notes.end(), [](const QbNote& a, const QbNote& b) { return a.index < b.index; });
  EXPECT_EQ(notes[0].channel, 3);
  EXPECT_EQ(notes[0].qbChannel, 1);  // the list holds VELM channels 1, 3 in that order
  EXPECT_EQ(notes[0].timeMs, 0u);
  EXPECT_EQ(notes[0].key, 49);
  EXPECT_EQ(notes[0].gateMs, 40u);
  EXPECT_EQ(notes[1].channel, 1);
  EXPECT_EQ(notes[1].qbChannel, 0);
  EXPECT_EQ(notes[1].timeMs, 500u);
  EXPECT_EQ(notes[1].key, 60);
  EXPECT_EQ(notes[1].gateMs, 100u);
  // The status byte of each note, found in the file.
  EXPECT_EQ(file[notes[0].offset], 0xC0 + 0x11);  // channel 3, octave 1, note 1
  EXPECT_EQ(file[notes[1].offset], 0x40 + 0x1C);  // channel 1, octave 1, note 12
  ASSERT_EQ(r.report.windows.size(), 2u);
  EXPECT_EQ(r.report.windows[0].channel, 1);
  EXPECT_TRUE(r.report.windows[0].hasWindow);
  EXPECT_EQ(r.report.windows[0].lowKey, 49);
  EXPECT_EQ(r.report.windows[0].highKey, 84);
  EXPECT_EQ(r.report.windows[1].channel, 3);
}

TEST(QbNoteReport, FailedConversionIsMarkedIncomplete) {
  VelmFile f;
  f.sequence = Cat({At(0, Key(0, 116, 250)), EndMarker()});
  Bytes file = f.Build();
  file[20] ^= 1;  // checksum mismatch
  QbNoteReport report;
  report.notes.push_back({});  // a report is cleared first
  std::vector<std::uint8_t> area(65536);
  std::uint32_t written = 0;
  QbConverter converter;
  EXPECT_EQ(converter.Convert(file.data(), std::uint32_t(file.size()), area.data(), 65536, written, &report),
            kQbChecksum);
  EXPECT_FALSE(report.complete);
  EXPECT_TRUE(report.notes.empty());
}

// Generated files: polyphonic channels, notes outside every window, long
// notes split into continuations, modulation re-triggers, and small areas.
TEST(QbNoteReport, GeneratedFilesArePartitioned) {
  std::vector<test::SongBuilder> songs(4);
  for (std::uint32_t i = 0; i < 200; ++i) {
    // Chords of three on four channels, keys across the whole range.
    const auto channel = std::uint8_t(i % 4);
    songs[0].Note(channel, std::uint8_t((i * 37) % 128), (i / 3) * 240, (i / 3) * 240 + 200 + (i % 7) * 90);
  }
  for (std::uint32_t i = 0; i < 60; ++i) songs[1].Note(0, std::uint8_t(60 + i % 5), i * 480, i * 480 + 480);
  songs[2].Note(1, 64, 0, 400000).Control(1, 1, 100, 960).Control(1, 1, 0, 1920).Note(2, 20, 100, 900);
  for (std::uint32_t i = 0; i < 30; ++i) songs[3].Note(std::uint8_t(i % 2), std::uint8_t(100 + i), i * 30, i * 30 + 25);
  for (std::size_t s = 0; s < songs.size(); ++s) {
    VelmConverter converter;
    ByteBuffer out;
    converter.BuildFile(out, test::PianoSetup(), 120, 480, const_cast<EventList&>(songs[s].List()));
    const Bytes file = test::BufferBytes(out);
    for (std::uint32_t capacity : {65536u, 84u, 96u, 300u}) {
      ExpectPartition(file, capacity, "song " + std::to_string(s) + " area " + std::to_string(capacity));
    }
  }
}

// The examples, converted with channels 1 to 4 and with each channel alone.
TEST(QbNoteReport, ExamplesArePartitioned) {
  struct Confirming : DefaultVoiceConverter {
    std::uint16_t mask = 0;
    int ConfirmSongInfo() override {
      SetChannelMask(mask);
      return 1;
    }
  };
  const char* source = std::getenv("ORVANEX_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  for (const char* name : {"evening_song.mid", "phrases.mid", "scale.mid"}) {
    std::ifstream in(std::string(source) + "/examples/" + name, std::ios::binary);
    Bytes smf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(smf.empty()) << name;
    for (int m = -1; m < 16; ++m) {
      Confirming converter;
      converter.mask = m < 0 ? 0x000F : std::uint16_t(1u << m);
      ByteBuffer input;
      input.Wrap(smf.data(), std::int32_t(smf.size()), false);
      ByteBuffer out;
      ASSERT_EQ(converter.ConvertSmf(input, out), 0) << name;
      const Bytes file = test::BufferBytes(out);
      for (std::uint32_t capacity : {65536u, 100u}) {
        ExpectPartition(file, capacity, std::string(name) + " mask " + std::to_string(converter.mask));
      }
    }
  }
}

TEST(QbNoteReport, OutcomeNamesFollowTheEnum) {
  for (std::size_t i = 0; i < kQbNoteOutcomeCount; ++i) {
    EXPECT_EQ(static_cast<std::size_t>(kQbNoteOutcomeNames[i].outcome), i);
    EXPECT_FALSE(kQbNoteOutcomeNames[i].name.empty());
  }
}

}  // namespace
}  // namespace orvanex::qbtest
