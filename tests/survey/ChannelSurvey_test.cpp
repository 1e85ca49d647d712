// The channel survey: what each MIDI channel holds, what a conversion of it
// alone gives, and that those figures are the real pipeline's.
#include "survey/ChannelSurvey.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "job/ConversionJob.h"
#include "pipeline/DefaultVoiceConverter.h"
#include "qb1/QbConverter.h"
#include "survey/SurveyText.h"
#include "tests/support/SmfBuilder.h"
#include "velm/VelmDecoder.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::SmfBuilder;
using test::TrackBuilder;

constexpr std::size_t Index(QbNoteOutcome o) { return static_cast<std::size_t>(o); }

// The job's road for one choice: ConvertSmf confirmed with `mask`, then the
// QB-1 check with a note report.
struct ConfirmingConverter : DefaultVoiceConverter {
  std::uint16_t mask = 0;
  int ConfirmSongInfo() override {
    SetChannelMask(mask);
    return 1;
  }
};

ChoiceFigures RealConversion(Bytes smf, std::uint16_t mask) {
  ConfirmingConverter converter;
  converter.mask = mask;
  ByteBuffer input;
  test::WrapBytes(input, smf);
  ByteBuffer velm;
  ChoiceFigures f;
  f.mask = mask;
  if (converter.ConvertSmf(input, velm) != 0) return f;
  f.velmSize = static_cast<std::uint32_t>(velm.Size());
  std::vector<std::uint8_t> area(kQbAreaSize);
  QbNoteReport report;
  QbConverter qb;
  std::uint32_t written = 0;
  f.qbResult =
      qb.Convert(velm.Data(), static_cast<std::uint32_t>(velm.Size()), area.data(), kQbAreaSize, written, &report);
  if (f.qbResult >= 0) f.qbSize = written;
  f.velmNotes = static_cast<std::uint32_t>(report.notes.size());
  f.outcomes = report.Counts();
  // The program each VELM channel plays at its first note, read back from
  // the file: the header's program, then the program changes it holds.
  const VelmReport decoded = DecodeVelm(velm.Data(), static_cast<std::size_t>(velm.Size()));
  std::array<int, 4> current = {-1, -1, -1, -1};
  std::array<int, 4> atFirstNote = {-1, -1, -1, -1};
  for (const SequenceEvent& ev : decoded.tracks.at(0).events) {
    if (ev.channel < 0 || ev.channel > 3) continue;
    if (ev.kind == SequenceKind::kControl && ev.control == ControlKind::kProgram) current[ev.channel] = ev.value;
    if (ev.kind == SequenceKind::kNote && atFirstNote[ev.channel] < 0) atFirstNote[ev.channel] = current[ev.channel];
  }
  int v = 0;
  for (int c = 0; c < 16 && v < 4; ++c) {
    if (mask != 0 && ((mask >> c) & 1) == 0) continue;
    if (atFirstNote[v] >= 0) {
      PlayedProgram played;
      played.channel = static_cast<std::uint8_t>(c);
      played.program = static_cast<std::uint8_t>(atFirstNote[v]);
      f.programs.push_back(played);
    }
    ++v;
  }
  return f;
}

void ExpectSameFigures(const ChoiceFigures& survey, const ChoiceFigures& real, const std::string& name) {
  EXPECT_EQ(survey.velmNotes, real.velmNotes) << name;
  EXPECT_EQ(survey.outcomes, real.outcomes) << name;
  EXPECT_EQ(survey.qbResult, real.qbResult) << name;
  EXPECT_EQ(survey.qbSize, real.qbSize) << name;
  EXPECT_EQ(survey.velmSize, real.velmSize) << name;
  const auto programs = [](const ChoiceFigures& f) {
    std::vector<std::pair<int, int>> out;
    for (const PlayedProgram& p : f.programs) out.emplace_back(p.channel, p.program);
    return out;
  };
  EXPECT_EQ(programs(survey), programs(real)) << name << ": the programs played";
}

// Every channel's figures against a real conversion of that channel alone,
// and the suggestion's against a real conversion of the suggestion.
void ExpectRealFigures(const Bytes& smf, const std::string& name) {
  SurveyedSong song;
  ASSERT_TRUE(song.Read(smf.data(), smf.size())) << name;
  const SongSurvey survey = song.Survey();
  for (const ChannelSurveyLine& line : survey.channels) {
    if (line.midiNotes == 0) continue;
    ExpectSameFigures(line.alone, RealConversion(smf, std::uint16_t(1u << line.channel)),
                      name + " channel " + std::to_string(line.channel + 1));
  }
  if (survey.suggestion != 0) {
    ExpectSameFigures(survey.suggested, RealConversion(smf, survey.suggestion), name + " suggestion");
  }
}

// Division 480, no Set Tempo (120): a tick lasts f = 0.257466 units of 4 ms,
// so tick 480 plays at S(480) = 124 units (496 ms) and tick 1440 at 371
// (1484 ms).
//   channel 1: program 24, then C4, E4, G4 overlapping (0-960, 240-960,
//              480-960), program 40 at 960 and C5 960-1440
//   channel 2: keys 2, 5, 9 one after another: below every QB-1 window
//   channel 4: a program change and nothing else
//   channel 10: C4 and E4 as percussion
Bytes MixedSong() {
  TrackBuilder t;
  t.Delta(0).Program(0, 24).Delta(0).Program(3, 7);
  t.Delta(0).NoteOn(0, 60, 100).Delta(0).NoteOn(1, 2, 100).Delta(0).NoteOn(9, 60, 100);
  t.Delta(240).NoteOn(0, 64, 100).Delta(0).NoteOff(9, 60).Delta(0).NoteOn(9, 64, 100);
  t.Delta(240).NoteOn(0, 67, 100).Delta(0).NoteOff(1, 2).Delta(0).NoteOn(1, 5, 100).Delta(0).NoteOff(9, 64);
  t.Delta(480).NoteOff(0, 60).Delta(0).NoteOff(0, 64).Delta(0).NoteOff(0, 67).Delta(0).Program(0, 40);
  t.Delta(0).NoteOn(0, 72, 100).Delta(0).NoteOff(1, 5).Delta(0).NoteOn(1, 9, 100);
  t.Delta(480).NoteOff(0, 72).Delta(0).NoteOff(1, 9).Delta(0).EndOfTrack();
  return SmfBuilder(0, 480).Track(t).Build();
}

// One note on every channel, key 60 + channel, 0 to 480.
Bytes SixteenChannels() {
  TrackBuilder t;
  for (int c = 0; c < 16; ++c) t.Delta(0).NoteOn(c, 60 + c, 100);
  t.Delta(480);
  for (int c = 0; c < 16; ++c) t.NoteOff(c, 60 + c).Delta(0);
  t.EndOfTrack();
  return SmfBuilder(0, 480).Track(t).Build();
}

TEST(ChannelSurvey, WhatEachChannelHolds) {
  const Bytes smf = MixedSong();
  SurveyedSong song;
  ASSERT_TRUE(song.Read(smf.data(), smf.size()));
  const SongSurvey s = song.Survey();
  EXPECT_EQ(s.division, 480);
  EXPECT_EQ(s.tempo, 120u);
  struct Expected {
    int channel;  // 1 to 16
    std::uint32_t notes;
    int lowest, highest;
    std::uint32_t polyphony;
    int program;
    bool given, changes, percussion;
    std::uint32_t firstMs, lastMs;
    std::uint32_t velmNotes, kept, outside;
  };
  const Expected table[] = {
      {1, 4, 60, 72, 3, 24, true, true, false, 0, 1484, 4, 4, 0},
      {2, 3, 2, 9, 1, 0, false, false, false, 0, 1484, 3, 0, 3},
      {3, 0, 0, 0, 0, 0, false, false, false, 0, 0, 0, 0, 0},
      {4, 0, 0, 0, 0, 7, true, false, false, 0, 0, 0, 0, 0},
      {10, 2, 60, 64, 1, 0, false, false, true, 0, 496, 2, 2, 0},
  };
  for (const Expected& e : table) {
    const ChannelSurveyLine& line = s.channels[e.channel - 1];
    SCOPED_TRACE("channel " + std::to_string(e.channel));
    EXPECT_EQ(line.channel, e.channel - 1);
    EXPECT_EQ(line.midiNotes, e.notes);
    EXPECT_EQ(line.lowestKey, e.lowest);
    EXPECT_EQ(line.highestKey, e.highest);
    EXPECT_EQ(line.polyphony, e.polyphony);
    EXPECT_EQ(line.program, e.program);
    EXPECT_EQ(line.programGiven, e.given);
    EXPECT_EQ(line.programChanges, e.changes);
    EXPECT_EQ(line.percussion, e.percussion);
    EXPECT_EQ(line.firstNoteMs, e.firstMs);
    EXPECT_EQ(line.lastNoteMs, e.lastMs);
    EXPECT_EQ(line.alone.velmNotes, e.velmNotes);
    EXPECT_EQ(line.alone.Kept(), e.kept);
    EXPECT_EQ(line.alone.outcomes[Index(QbNoteOutcome::kOutsideWindow)], e.outside);
  }
  EXPECT_EQ(s.channels[0].voiceName, "NYLON GUITAR");  // voice-table record 24
  EXPECT_EQ(s.channels[1].alone.qbResult, 1);
  EXPECT_FALSE(s.channels[2].HoldsAnything());
  EXPECT_TRUE(s.channels[3].HoldsAnything());
  // Kept notes on channels 1 and 10 only; percussion comes in beside one other.
  EXPECT_EQ(s.suggestion, 0x0201);
  EXPECT_EQ(s.suggested.velmNotes, 6u);
  EXPECT_EQ(s.suggested.Kept(), 6u);
}

TEST(ChannelSurvey, NotesOnAllSixteenChannels) {
  const Bytes smf = SixteenChannels();
  SurveyedSong song;
  ASSERT_TRUE(song.Read(smf.data(), smf.size()));
  const SongSurvey s = song.Survey();
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(s.channels[c].midiNotes, 1u) << c;
    EXPECT_EQ(s.channels[c].lowestKey, 60 + c) << c;
    EXPECT_EQ(s.channels[c].alone.velmNotes, 1u) << c;
    EXPECT_EQ(s.channels[c].alone.Kept(), 1u) << c;
    EXPECT_EQ(s.channels[c].lastNoteMs, 496u) << c;
  }
  EXPECT_EQ(s.suggestion, 0x000F);  // all equal: the lower numbers
  EXPECT_EQ(s.suggested.velmNotes, 4u);
}

TEST(ChannelSurvey, ChoicesConvertLikeTheJob) {
  const Bytes smf = MixedSong();
  SurveyedSong song;
  ASSERT_TRUE(song.Read(smf.data(), smf.size()));
  for (std::uint16_t mask : {0x0001, 0x0003, 0x000F, 0x0202, 0x0008, 0x8000}) {
    ExpectSameFigures(song.Convert(mask), RealConversion(smf, mask), "mask " + std::to_string(mask));
  }
}

TEST(ChannelSurvey, FiguresAreThoseOfARealConversion) {
  ExpectRealFigures(MixedSong(), "mixed song");
  ExpectRealFigures(SixteenChannels(), "sixteen channels");
  // Generated songs: chords on eight channels across the whole key range,
  // long notes and modulation, start and stop cues.
  TrackBuilder t;
  t.Delta(0).Meta(0x07, "START");
  for (int i = 0; i < 400; ++i) {
    const int c = i % 8;
    t.Delta(i % 3 == 0 ? 60 : 0).NoteOn(c, (i * 37) % 128, 100);
    if (i % 5 == 0) t.Delta(0).Control(c, 1, (i * 13) % 128);
    if (i % 4 == 3) t.Delta(30).NoteOff(c, ((i - 3) * 37) % 128).Delta(0).NoteOff(c, ((i - 1) * 37) % 128);
  }
  t.Delta(20000).Meta(0x07, "STOP").Delta(0).EndOfTrack();
  ExpectRealFigures(SmfBuilder(0, 96).Track(t).Build(), "generated");
  const char* source = std::getenv("ORVANEX_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  for (const char* name : {"evening_song.mid", "phrases.mid", "scale.mid"}) {
    std::ifstream in(std::string(source) + "/examples/" + name, std::ios::binary);
    const Bytes smf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(smf.empty()) << name;
    ExpectRealFigures(smf, name);
  }
  // The conversion seeds of the fuzz corpus (two bytes of channel mask, then
  // the SMF) that the reader takes.
  int seeds = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(source) / "fuzz/seeds/fuzz_smf_conversion")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 16) continue;
    const Bytes smf(bytes.begin() + 2, bytes.end());
    SurveyedSong song;
    if (!song.Read(smf.data(), smf.size())) continue;
    ExpectRealFigures(smf, entry.path().filename().string());
    ++seeds;
  }
  EXPECT_GT(seeds, 10);
}

// The corpus test's 31 songs, when it has fetched them into build/cache (or
// ORVANEX_CACHE_DIR); ctest runs this after it.
TEST(ChannelSurvey, CorpusFiguresAreThoseOfARealConversion) {
  const char* cache = std::getenv("ORVANEX_CACHE_DIR");
  const char* source = std::getenv("ORVANEX_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::filesystem::path folder =
      (cache != nullptr ? std::filesystem::path(cache) : std::filesystem::path(source) / "build" / "cache") /
      "openttd-openmsx-0.4.2-1/usr/share/games/openttd/baseset/openmsx";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "the corpus has not been fetched (scripts/fetch-corpus)";
  int songs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".mid") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes smf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ExpectRealFigures(smf, entry.path().filename().string());
    ++songs;
  }
  EXPECT_EQ(songs, 31);
}

// Program changes that the voice slots drop, so that a channel plays
// another program than the MIDI data give it:
//   channel 1: program 0, a note at tick 0 (which ends the scan for the
//              programs in force before the first note);
//   channel 2: program 35 at tick 10, before its note at tick 20. Alone it
//              starts with 35; with channel 3, whose slot holds 35 already,
//              the change is dropped and it plays program 0;
//   channel 3: program 35 at tick 0, a note;
//   channel 4: program 40, then 41 (a new slot, kept), then 40 again
//              (dropped: a slot holds 40), so it goes on with 41.
Bytes DroppedProgramsSong() {
  TrackBuilder t;
  t.Delta(0).Program(0, 0).Delta(0).Program(2, 35).Delta(0).Program(3, 40);
  t.Delta(0).NoteOn(0, 60, 100).Delta(0).NoteOn(2, 64, 100).Delta(0).NoteOn(3, 67, 100);
  t.Delta(10).Program(1, 35).Delta(10).NoteOn(1, 48, 100);
  t.Delta(460).NoteOff(0, 60).Delta(0).NoteOff(1, 48).Delta(0).NoteOff(2, 64).Delta(0).NoteOff(3, 67);
  t.Delta(0).Program(3, 41).Delta(0).NoteOn(3, 67, 100).Delta(480).NoteOff(3, 67);
  t.Delta(0).Program(3, 40).Delta(0).NoteOn(3, 69, 100).Delta(480).NoteOff(3, 69).Delta(0).EndOfTrack();
  return SmfBuilder(0, 480).Track(t).Build();
}

TEST(ChannelSurvey, TheProgramColumnIsWhatTheFilePlays) {
  const Bytes smf = DroppedProgramsSong();
  ExpectRealFigures(smf, "dropped programs");
  SurveyedSong song;
  ASSERT_TRUE(song.Read(smf.data(), smf.size()));
  const SongSurvey survey = song.Survey();
  ASSERT_EQ(survey.suggestion, 0x000F);
  struct Case {
    int channel;
    int program;  // in force at the first note in the MIDI data
    int played;   // at the first note of the suggested channels' file
    std::size_t dropped;
    const char* column;
  };
  const Case cases[] = {
      {0, 0, 0, 0, "0 PIANO"},
      {1, 35, 0, 1, "0 PIANO in place of 35 FRET LESS, 1 change dropped"},
      {2, 35, 35, 0, "35 FRET LESS"},
      {3, 40, 40, 1, "40 VIOLIN, changes later, 1 change dropped"},
  };
  for (const Case& c : cases) {
    const ChannelSurveyLine& line = survey.channels[c.channel];
    SCOPED_TRACE("channel " + std::to_string(c.channel + 1));
    EXPECT_EQ(line.program, c.program);
    ASSERT_TRUE(line.played.has_value());
    EXPECT_EQ(line.played->program, c.played);
    EXPECT_EQ(line.played->dropped.size(), c.dropped);
    EXPECT_EQ(ProgramText(line), c.column);
  }
  // Channel 2 alone keeps its change; channel 4 alone still drops its last.
  EXPECT_EQ(survey.channels[1].alone.ProgramOf(1)->program, 35);
  EXPECT_TRUE(survey.channels[1].alone.ProgramOf(1)->dropped.empty());
  const ProgramDrop& back = survey.channels[3].alone.ProgramOf(3)->dropped.at(0);
  EXPECT_EQ(back.asked, 40);
  EXPECT_EQ(back.plays, 41);
  EXPECT_EQ(back.ms, 988u);  // tick 960: S(960) = round(960 x 0.257466) = 247 units
  const std::string summary = ChoiceSummaryText(survey, survey.suggested);
  EXPECT_NE(summary.find("; program changes the voice slots drop: channel 2 (1), channel 4 (1)."), std::string::npos)
      << summary;
}

TEST(ChannelSurvey, ARefusedFileGivesTheReadersProblem) {
  Bytes smf = MixedSong();
  smf[9] = 2;  // format 2
  SurveyedSong song;
  EXPECT_FALSE(song.Read(smf.data(), smf.size()));
  EXPECT_EQ(song.Problem().offset, 8u);
  EXPECT_EQ(song.Problem().text, "format 2 is not read (only formats 0 and 1)");
  EXPECT_FALSE(song.HasEvents());
  // Read again, the song is whole and the problem gone.
  const Bytes good = MixedSong();
  EXPECT_TRUE(song.Read(good.data(), good.size()));
  EXPECT_EQ(song.Problem().text, "");
}

}  // namespace
}  // namespace orvanex
