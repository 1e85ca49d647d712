#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "smfexport/SmfExport.h"
#include "tests/smfexport/ExportTestSupport.h"
#include "tests/support/CorpusSongs.h"
#include "tests/support/SmfBuilder.h"
#include "velm/TempoRate.h"
#include "velm/TimeMath.h"

namespace orvanex {
namespace {

namespace fs = std::filesystem;
using test::ByteVector;
using test::DecodedNote;

// The note-ons of a MIDI file with their times in milliseconds, computed
// from the file's own division and tempo map (every Set Tempo counts, as in
// any player). Reads only what the export writes: format 1, no running
// status.
struct TimedNoteOn {
  int channel;
  int key;
  double ms;
};

std::vector<TimedNoteOn> PlayedNoteOns(const ByteVector& smf) {
  const auto be = [&](std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int i = 0; i < width; ++i) v = (v << 8) | smf.at(at + i);
    return v;
  };
  const std::uint32_t division = be(12, 2);
  struct Raw {
    std::uint64_t tick;
    int channel, key;
  };
  std::vector<Raw> ons;
  std::map<std::uint64_t, std::uint32_t> tempos;  // tick -> microseconds (the last at a tick wins)
  std::size_t at = 14;
  for (std::uint32_t t = 0; t < be(10, 2); ++t) {
    const std::size_t end = at + 8 + be(at + 4, 4);
    at += 8;
    std::uint64_t tick = 0;
    auto vlq = [&] {
      std::uint32_t v = 0;
      std::uint8_t b;
      do {
        b = smf.at(at++);
        v = (v << 7) | (b & 0x7F);
      } while (b & 0x80);
      return v;
    };
    while (at < end) {
      tick += vlq();
      const std::uint8_t s = smf.at(at);
      if (s == 0xFF) {
        const std::uint8_t type = smf.at(at + 1);
        at += 2;
        const std::uint32_t length = vlq();
        if (type == 0x51) tempos[tick] = be(at, 3);
        at += length;
      } else if ((s & 0xF0) == 0x90) {
        ons.push_back({tick, s & 0x0F, smf.at(at + 1)});
        at += 3;
      } else {
        at += (s & 0xF0) == 0xC0 ? 2 : 3;
      }
    }
  }
  std::vector<TimedNoteOn> timed;
  for (const Raw& on : ons) {
    double us = 0;
    std::uint64_t from = 0;
    std::uint32_t tempo = 500000;
    for (const auto& [tick, micros] : tempos) {
      if (tick > on.tick) break;
      us += static_cast<double>(tick - from) * tempo / division;
      from = tick;
      tempo = micros;
    }
    us += static_cast<double>(on.tick - from) * tempo / division;
    timed.push_back({on.channel, on.key, us / 1000.0});
  }
  return timed;
}

struct Song {
  std::string name;
  ByteVector smf;
  std::uint16_t mask = 0x000F;
};

std::vector<Song> ExampleSongs() {
  std::vector<Song> songs;
  for (const char* name : {"evening_song.mid", "phrases.mid", "scale.mid"})
    songs.push_back({name, test::ReadBinary(fs::path(test::SourceDir()) / "examples" / name)});
  return songs;
}

// The conversion seeds of the fuzz corpus: two bytes of channel mask, then
// the SMF.
std::vector<Song> SeedSongs() {
  std::vector<Song> songs;
  const fs::path dir = fs::path(test::SourceDir()) / "fuzz" / "seeds" / "fuzz_smf_conversion";
  for (const auto& entry : fs::directory_iterator(dir)) {
    ByteVector bytes = test::ReadBinary(entry.path());
    if (bytes.size() < 16) continue;
    const auto mask = static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
    songs.push_back({entry.path().filename().string(), ByteVector(bytes.begin() + 2, bytes.end()), mask});
  }
  return songs;
}

// The corpus test's 31 songs, when scripts/fetch-corpus has fetched them
// (the corpus test caches them in build/cache).
std::vector<Song> CorpusSongs() {
  std::vector<Song> songs;
  const fs::path dir = test::CorpusFolder();
  if (dir.empty()) return songs;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".mid")
      songs.push_back({entry.path().filename().string(), test::ReadBinary(entry.path())});
  return songs;
}

// Songs built to reach the converter's corners: tempos from very slow to
// past 4370 beats per minute (rate byte 0xFF), divisions from 24 to 960,
// notes shorter than a unit, same-key repeats, modulation re-triggers and
// notes longer than one gate.
std::vector<Song> BuiltSongs() {
  using test::SmfBuilder;
  using test::TrackBuilder;
  std::vector<Song> songs;
  const struct {
    std::uint32_t micros;
    std::uint16_t division;
  } kTimings[] = {{500000, 480}, {500000, 96}, {250000, 960}, {2000000, 24},
                  {27000, 24},   {916, 24},    {13000, 48},   {600000, 384}};
  for (const auto& t : kTimings) {
    TrackBuilder track;
    track.Delta(0).Tempo(t.micros).Delta(0).Program(0, 24).Delta(0).Control(1, 7, 100).Delta(0).Program(1, 40);
    const std::uint32_t q = t.division;
    // Scale on channel 1, repeated keys and short notes on channel 2.
    for (int i = 0; i < 12; ++i) {
      track.Delta(0).NoteOn(0, 48 + 3 * i, 100).Delta(q / 2).NoteOff(0, 48 + 3 * i);
      track.Delta(0).NoteOn(1, 60, 90).Delta(q / 24 + 1).NoteOff(1, 60);
      track.Delta(0).NoteOn(1, 60, 90).Delta(q / 8).NoteOff(1, 60);
    }
    // A held note on channel 3 with modulation moving under it.
    track.Delta(0).NoteOn(2, 72, 100);
    for (int i = 0; i < 6; ++i) track.Delta(q / 3).Control(2, 1, 20 * i);
    track.Delta(q).NoteOff(2, 72);
    // A note on channel 4 longer than one gate (16511 units, 66 s).
    track.Delta(0).NoteOn(3, 30, 100).Delta(q * 300).NoteOff(3, 30);
    track.Delta(0).EndOfTrack();
    songs.push_back({"built_" + std::to_string(t.micros) + "us_" + std::to_string(t.division),
                     SmfBuilder(0, t.division).Track(track).Build()});
  }
  return songs;
}

// Notes that a modulation event re-triggers 1 to 8 units after they start,
// ending exactly one clock after it or a little later (so that the
// re-triggered copy is one clock long, or a few ticks or units more), a
// note re-triggered twice, and a note that ends a tick or a few units too
// early to be re-triggered; each shape at several tempos and divisions.
std::vector<Song> RetriggerSongs() {
  using test::SmfBuilder;
  using test::TrackBuilder;
  struct Timed {
    std::uint64_t tick;
    int order;
    test::Bytes bytes;
  };
  std::vector<Song> songs;
  const struct {
    std::uint32_t micros;
    std::uint16_t division;
  } kTimings[] = {{500000, 480}, {500000, 96}, {250000, 960}, {600000, 384},  {500000, 24},
                  {27000, 24},   {13000, 48},  {2000000, 24}, {1000000, 120}, {431000, 1000}};
  for (const auto& t : kTimings) {
    const auto bpm = static_cast<std::uint16_t>((t.micros / 2 + 60000000u) / t.micros);
    const TimeScale scale = TimeScale::For(TempoRate(bpm), t.division, 4);
    const double unitTicks = 1.0 / static_cast<double>(scale.unitsPerTick);
    const std::uint64_t clock = scale.ticksPerClock;
    const auto ticksOf = [&](double units) { return static_cast<std::uint64_t>(std::llround(units * unitTicks)); };
    std::vector<Timed> events;
    std::uint64_t at = clock;
    int key = 40;
    const auto note = [&](int ch, int k, std::uint64_t on, std::uint64_t off) {
      events.push_back({on, 2, {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(k), 100}});
      events.push_back({off, 0, {static_cast<std::uint8_t>(0x80 | ch), static_cast<std::uint8_t>(k), 0x40}});
    };
    const auto modulation = [&](int ch, std::uint64_t tick, int value) {
      events.push_back({tick, 1, {static_cast<std::uint8_t>(0xB0 | ch), 1, static_cast<std::uint8_t>(value)}});
    };
    for (int units = 1; units <= 8; ++units) {
      const std::uint64_t extras[] = {0, 1, ticksOf(0.5), ticksOf(1), ticksOf(3), clock / 2};
      for (const std::uint64_t extra : extras) {
        const std::uint64_t mod = at + std::max<std::uint64_t>(1, ticksOf(units));
        note(0, key, at, mod + clock + extra);
        modulation(0, mod, 0);
        // The same on channel 2, re-triggered a second time one clock on.
        note(1, key + 1, at, mod + 3 * clock + extra);
        modulation(1, mod, 0);
        modulation(1, mod + clock + std::max<std::uint64_t>(1, ticksOf(units)), 64);
        // On channel 3 the note ends a little less than a clock after the
        // event: no re-trigger, and the note must still end before it would.
        const std::uint64_t early = std::min<std::uint64_t>(clock - 1, std::max<std::uint64_t>(1, extra));
        note(2, key + 2, at, mod + clock - early);
        modulation(2, mod, 0);
        at = mod + 5 * clock + extra + ticksOf(units);
        key = key < 80 ? key + 1 : 40;
      }
    }
    std::stable_sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) {
      return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
    });
    TrackBuilder track;
    track.Delta(0).Tempo(t.micros);
    std::uint64_t last = 0;
    for (const Timed& e : events) {
      track.Delta(static_cast<std::uint32_t>(e.tick - last)).Raw(e.bytes);
      last = e.tick;
    }
    track.Delta(0).EndOfTrack();
    songs.push_back({"retrigger_" + std::to_string(t.micros) + "us_" + std::to_string(t.division),
                     SmfBuilder(0, t.division).Track(track).Build()});
  }
  return songs;
}

// Notes one clock long, each followed at once by another of the same key,
// starting at every tick of a clock, at tempos whose clock ends anywhere
// within a unit: the second note must start a clock after the first, which
// their units may not allow (README: the two share the difference).
std::vector<Song> BackToBackSongs() {
  using test::SmfBuilder;
  using test::TrackBuilder;
  std::vector<Song> songs;
  for (std::uint32_t micros = 400000; micros <= 640000; micros += 8000) {
    constexpr std::uint16_t kDivision = 96;
    constexpr std::uint32_t kClock = kDivision / 24;
    TrackBuilder track;
    track.Delta(0).Tempo(micros);
    for (std::uint32_t offset = 0; offset < kClock; ++offset) {
      track.Delta(offset).NoteOn(0, 60, 100);
      track.Delta(kClock).NoteOff(0, 60).Delta(0).NoteOn(0, 60, 100);
      track.Delta(kClock).NoteOff(0, 60).Delta(0).NoteOn(0, 60, 100);
      track.Delta(2 * kClock).NoteOff(0, 60);
      track.Delta(kDivision).NoteOn(0, 62, 100).Delta(kDivision / 2).NoteOff(0, 62);
    }
    track.Delta(0).EndOfTrack();
    songs.push_back({"back_to_back_" + std::to_string(micros) + "us", SmfBuilder(0, kDivision).Track(track).Build()});
  }
  return songs;
}

// Songs made from a fixed random sequence, to find the shapes nobody
// thought of: notes of a few keys on one to four channels, up to 4 or 30
// clocks long, most close after another, with modulation (often
// re-triggering) and volume changes inside them, at random tempos and
// divisions. Exported as the export did before its latest-tick pass, the
// re-trigger rule and the grid retry, 86 of these 240 came back different
// (re-triggered copies lost, gates a unit longer or shorter).
std::vector<Song> GeneratedSongs() {
  using test::SmfBuilder;
  using test::TrackBuilder;
  struct Timed {
    std::uint64_t tick;
    int order;
    test::Bytes bytes;
  };
  std::uint64_t seed = 12345;
  const auto random = [&](std::uint64_t n) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return (seed >> 33) % n;
  };
  const std::uint16_t kDivisions[] = {24, 48, 96, 120, 192, 384, 480, 960, 1000};
  const struct { std::uint64_t channels, keys, clocks; } kShapes[] = {{2, 4, 4}, {4, 2, 4}, {1, 1, 2}, {3, 12, 30}};
  std::vector<Song> songs;
  for (int number = 0; number < 240; ++number) {
    const auto& shape = kShapes[number % 4];
    const std::uint16_t division = kDivisions[random(9)];
    const auto micros = static_cast<std::uint32_t>(100000 + random(1900000));
    const std::uint64_t clock = division / 24;
    std::vector<Timed> events;
    std::uint64_t at = 0;
    for (int i = 0; i < 60; ++i) {
      const auto ch = static_cast<std::uint8_t>(random(shape.channels));
      const auto key = static_cast<std::uint8_t>(60 + random(shape.keys));
      at += random(3 * clock);
      const std::uint64_t length = 1 + random(shape.clocks * clock);
      events.push_back({at, 2, {static_cast<std::uint8_t>(0x90 | ch), key, 100}});
      events.push_back({at + length, 0, {static_cast<std::uint8_t>(0x80 | ch), key, 0x40}});
      if (random(3) == 0)
        events.push_back({at + random(length + 1),
                          1,
                          {static_cast<std::uint8_t>(0xB0 | ch), 1, static_cast<std::uint8_t>(random(128))}});
      if (random(5) == 0)
        events.push_back({at + random(length + 1),
                          1,
                          {static_cast<std::uint8_t>(0xB0 | ch), 7, static_cast<std::uint8_t>(random(128))}});
    }
    std::stable_sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) {
      return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
    });
    TrackBuilder track;
    track.Delta(0).Tempo(micros);
    std::uint64_t last = 0;
    for (const Timed& e : events) {
      track.Delta(static_cast<std::uint32_t>(e.tick - last)).Raw(e.bytes);
      last = e.tick;
    }
    track.Delta(0).EndOfTrack();
    songs.push_back(
        {"generated_" + std::to_string(number) + "_" + std::to_string(micros) + "us_" + std::to_string(division),
         SmfBuilder(0, division).Track(track).Build()});
  }
  return songs;
}

constexpr std::int64_t kExactUnits = std::int64_t{1} << 22;

struct Outcome {
  bool converted = false;
  bool longerThanExact = false;
  bool sameMarks = false;
  std::size_t marks = 0;
  bool sameNotes = false;
  std::size_t notes = 0;
  double worstMs = 0;
  std::size_t conflicts = 0;
  std::string detail;
};

Outcome RoundTrip(const Song& song) {
  Outcome outcome;
  const auto velm = test::ConvertSmfBytes(song.smf, song.mask);
  if (!velm) return outcome;
  outcome.converted = true;
  const VelmReport report = DecodeVelm(velm->data(), velm->size());
  const SmfExport exported = ExportSmf(ReadVelmScore(report));
  outcome.conflicts = exported.conflicts;
  const auto again = test::ConvertSmfBytes(exported.bytes);
  std::vector<DecodedNote> before = test::NotesOf(report);
  std::vector<DecodedNote> after = again ? test::NotesOf(*again) : std::vector<DecodedNote>{};
  outcome.notes = before.size();
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  // Past 2^22 units (4 h 40 min) single precision holds no unit exactly,
  // and the parts of a long note fall where the original ticks put them:
  // only the notes before are compared.
  const auto beyond = [](const DecodedNote& n) { return n.startUnit >= kExactUnits; };
  outcome.longerThanExact = std::any_of(before.begin(), before.end(), beyond);
  before.erase(std::remove_if(before.begin(), before.end(), beyond), before.end());
  after.erase(std::remove_if(after.begin(), after.end(), beyond), after.end());
  outcome.sameNotes = again.has_value() && before == after;
  // The start, stop and phrase marks come back at the same times.
  if (again) {
    const VelmReport second = DecodeVelm(again->data(), again->size());
    const auto marksOf = [](const VelmReport& r) {
      std::vector<std::pair<std::string, std::uint64_t>> marks;
      for (const SeekPhraseEntry& e : r.tracks[0].seekPhrase) marks.emplace_back(e.tag, e.startMs.value_or(~0ull));
      return marks;
    };
    outcome.sameMarks = marksOf(report) == marksOf(second);
    outcome.marks = report.tracks[0].seekPhrase.size();
  }
  if (!outcome.sameNotes) {
    outcome.detail = std::to_string(before.size()) + " notes before, " + std::to_string(after.size()) + " after";
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
      if (before[i] == after[i]) continue;
      const DecodedNote& a = before[i];
      const DecodedNote& b = after[i];
      outcome.detail += "; first difference: ch " + std::to_string(a.channel) + " unit " + std::to_string(a.startUnit) +
                        " gate " + std::to_string(a.gate) + " key " + std::to_string(a.key) + " became ch " +
                        std::to_string(b.channel) + " unit " + std::to_string(b.startUnit) + " gate " +
                        std::to_string(b.gate) + " key " + std::to_string(b.key);
      break;
    }
  }
  // Every note-on of the export, timed from its own tempo and division,
  // starts within 1 ms of a VELM note of its channel and key, one to one.
  std::map<std::pair<int, int>, std::vector<double>> velmStarts;
  for (const SequenceEvent& ev : report.tracks[0].events)
    if (ev.kind == SequenceKind::kNote) velmStarts[{ev.channel, ev.key}].push_back(static_cast<double>(ev.timeMs));
  for (const TimedNoteOn& on : PlayedNoteOns(exported.bytes)) {
    std::vector<double>& starts = velmStarts[{on.channel, on.key}];
    double best = 1e18;
    std::size_t bestAt = 0;
    for (std::size_t i = 0; i < starts.size(); ++i)
      if (std::fabs(starts[i] - on.ms) < best) best = std::fabs(starts[i] - on.ms), bestAt = i;
    outcome.worstMs = std::max(outcome.worstMs, best);
    if (!starts.empty()) starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(bestAt));
  }
  return outcome;
}

// maxStartMs: the 1 ms rule; the built songs reach the cases where the
// round trip needs more (README: up to 2 ms).
void CheckAll(const std::vector<Song>& songs, std::size_t expectedAtLeast, double maxStartMs = 1.0) {
  std::size_t converted = 0;
  for (const Song& song : songs) {
    const Outcome o = RoundTrip(song);
    if (!o.converted) continue;
    ++converted;
    EXPECT_TRUE(o.sameNotes) << song.name << ": " << o.detail;
    EXPECT_TRUE(o.sameMarks || o.longerThanExact) << song.name;
    EXPECT_LE(o.worstMs, maxStartMs) << song.name;
    EXPECT_EQ(o.conflicts, 0u) << song.name << ": events placed against a rule";
    std::printf("%-40s %6zu notes %3zu marks  worst start %.3f ms  %zu conflicts%s\n", song.name.c_str(), o.notes,
                o.marks, o.worstMs, o.conflicts, o.longerThanExact ? "  (compared up to 2^22 units)" : "");
  }
  EXPECT_GE(converted, expectedAtLeast);
}

TEST(SmfExportRoundTripTest, Examples) { CheckAll(ExampleSongs(), 3); }
TEST(SmfExportRoundTripTest, FuzzSeeds) { CheckAll(SeedSongs(), 10); }
TEST(SmfExportRoundTripTest, BuiltSongs) { CheckAll(BuiltSongs(), 8, 2.0); }
TEST(SmfExportRoundTripTest, ModulationRetriggers) { CheckAll(RetriggerSongs(), 10); }
TEST(SmfExportRoundTripTest, BackToBackClockNotes) { CheckAll(BackToBackSongs(), 31, 2.0); }
TEST(SmfExportRoundTripTest, GeneratedSongs) { CheckAll(GeneratedSongs(), 240, 2.0); }

TEST(SmfExportRoundTripTest, CorpusSongs) {
  const std::vector<Song> songs = CorpusSongs();
  if (songs.empty()) GTEST_SKIP() << "the corpus has not been fetched (scripts/fetch-corpus)";
  EXPECT_EQ(songs.size(), 31u);
  CheckAll(songs, 31);
}

}  // namespace
}  // namespace orvanex
