#include "arrange/Arrangement.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "base/ByteBuffer.h"
#include "midi/EventList.h"
#include "midi/EventOwnership.h"
#include "pipeline/FixedMaskConverter.h"
#include "songinfo/SongInfo.h"
#include "tests/support/SmfBuilder.h"
#include "velm/VelmDecoder.h"
#include "velm/VelmScore.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::SmfBuilder;
using test::TrackBuilder;

// A song of one channel: notes at `noteTicks` (each `length` ticks long),
// tempo changes (tick, microseconds per quarter note) in a conductor track.
struct Song {
  std::uint16_t division = 480;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> tempos;
  std::vector<std::uint32_t> noteTicks;
  std::uint32_t length = 60;
  int channel = 0;
};

Bytes Build(const Song& song) {
  TrackBuilder conductor;
  std::uint32_t at = 0;
  for (const auto& [tick, micros] : song.tempos) {
    conductor.Delta(tick - at).Tempo(micros);
    at = tick;
  }
  conductor.Delta(0).EndOfTrack();
  // Note-ons and note-offs in time order.
  std::vector<std::pair<std::uint32_t, int>> edges;  // (tick, key or -key - 1 for the off)
  for (std::size_t i = 0; i < song.noteTicks.size(); ++i) {
    const int key = 48 + static_cast<int>(i % 24);
    edges.emplace_back(song.noteTicks[i], key);
    edges.emplace_back(song.noteTicks[i] + song.length, -key - 1);
  }
  std::stable_sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second < 0 && b.second >= 0;  // offs first
  });
  TrackBuilder notes;
  at = 0;
  for (const auto& [tick, key] : edges) {
    notes.Delta(tick - at);
    if (key >= 0) notes.NoteOn(song.channel, key, 100);
    else notes.NoteOff(song.channel, -key - 1);
    at = tick;
  }
  notes.Delta(0).EndOfTrack();
  return SmfBuilder(1, song.division).Track(conductor).Track(notes).Build();
}

// The true time of a tick in milliseconds, summed segment by segment.
double TrueMs(const Song& song, std::uint32_t tick) {
  if ((song.division & 0x8000) != 0) {
    const int frames = 256 - (song.division >> 8);  // 29 stands for 29.97
    return tick * 1000.0 / ((frames == 29 ? 29.97002997 : frames) * (song.division & 0xFF));
  }
  double ms = 0;
  std::uint32_t from = 0;
  double micros = 500000;
  for (const auto& [at, tempo] : song.tempos) {
    if (at >= tick) break;
    ms += (at - from) * micros / song.division / 1000.0;
    from = at;
    micros = tempo;
  }
  return ms + (tick - from) * micros / song.division / 1000.0;
}

std::vector<std::uint8_t> Convert(const std::vector<std::uint8_t>& smf, SongInfo* info = nullptr) {
  FixedMaskConverter converter(ChoiceAsRead(0x000F));
  ByteBuffer input, output;
  std::vector<std::uint8_t> copy = smf;
  input.Wrap(copy.data(), static_cast<std::int32_t>(copy.size()), false);
  EXPECT_EQ(converter.RunConversion(input, output), 0);
  if (info != nullptr) *info = converter.SongInformation();
  return {output.Data(), output.Data() + output.Size()};
}

std::vector<std::uint32_t> Every(std::uint32_t step, int count, std::uint32_t first = 0) {
  std::vector<std::uint32_t> ticks;
  for (int i = 0; i < count; ++i) ticks.push_back(first + step * static_cast<std::uint32_t>(i));
  return ticks;
}

TEST(Arrangement, EveryVelmNoteLiesWithinOneUnitOfItsTrueTime) {
  struct Case {
    const char* name;
    Song song;
  };
  Song change{480, {{0, 500000}, {1920, 240000}}, Every(240, 64), 120};  // 120 to 250 beats per minute
  Song ritardando{480, {}, Every(120, 90), 60};
  for (std::uint32_t i = 0; i < 100; ++i) ritardando.tempos.emplace_back(96 * i, 400000 + 4000 * i);
  std::vector<Case> cases = {
      {"120 to 250 bpm", change},
      {"ritardando of 100 steps", ritardando},
      {"division 90", {90, {{0, 500000}}, Every(45, 40), 30}},
      {"division 96", {96, {{0, 600000}}, Every(48, 40), 30}},
      {"division 256", {256, {{0, 500000}}, Every(128, 40), 60}},
      {"division 960", {960, {{0, 450000}}, Every(240, 40), 120}},
      {"25 frames of 40 ticks", {0xE728, {{0, 300000}}, Every(250, 40), 100}},  // 1 ms a tick
      {"29.97 frames of 80 ticks", {0xE350, {}, Every(600, 30), 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes smf = Build(c.song);
    Arrangement arrangement;
    ASSERT_TRUE(ArrangeSmf(smf.data(), smf.size(), 0x0001, arrangement));
    EXPECT_EQ(arrangement.voices[0].notes, c.song.noteTicks.size());
    const std::vector<std::uint8_t> velm = Convert(arrangement.smf);
    const VelmScore score = ReadVelmScore(DecodeVelm(velm.data(), velm.size()));
    ASSERT_EQ(score.notes.size(), c.song.noteTicks.size());
    std::vector<ScoreNote> notes = score.notes;
    std::sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) { return a.startUnit < b.startUnit; });
    double worst = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      const double start = TrueMs(c.song, c.song.noteTicks[i]);
      const double end = TrueMs(c.song, c.song.noteTicks[i] + c.song.length);
      worst = std::max(worst, std::fabs(notes[i].startUnit * 4.0 - start));
      EXPECT_NEAR(notes[i].endUnit * 4.0, end, 4.0) << "note " << i;
      EXPECT_EQ(notes[i].key, 48 + static_cast<int>(i % 24));
    }
    EXPECT_LE(worst, 4.0);
  }
}

// A sequencer takes the arranged file's one Set Tempo and division: every
// note-on it plays lies within 1 ms of the song's own time.
TEST(Arrangement, APlayerTimesTheArrangedFileAsTheSongSounds) {
  Song song{480, {{0, 500000}, {960, 240000}, {2880, 700000}}, Every(160, 40), 80};
  const Bytes smf = Build(song);
  Arrangement arrangement;
  ASSERT_TRUE(ArrangeSmf(smf.data(), smf.size(), 0x0001, arrangement));
  EXPECT_EQ(arrangement.tempoChanges, 2u);
  EventList events;
  const EventListOwner owner(events);
  std::uint16_t division = 0;
  std::uint32_t tempo = 0;
  SongInfo info;
  ByteBuffer input;
  input.Wrap(arrangement.smf.data(), static_cast<std::int32_t>(arrangement.smf.size()), false);
  ReadSmf(input, division, tempo, events, info);
  EXPECT_EQ(division, arrangement.timing.division);
  int setTempos = 0;
  std::vector<std::uint32_t> onsets;
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& e = *events.At(i);
    if (e.ByteAt(0) == 0xFF && e.ByteAt(1) == 0x51) ++setTempos;
    if ((e.ByteAt(0) & 0xF0) == 0x90) onsets.push_back(e.StartTick());
  }
  EXPECT_EQ(setTempos, 1);
  ASSERT_EQ(onsets.size(), song.noteTicks.size());
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    const double played = onsets[i] * static_cast<double>(arrangement.timing.tempoMicros) / division / 1000.0;
    EXPECT_NEAR(played, TrueMs(song, song.noteTicks[i]), 1.0) << "note " << i;
  }
}

// The copyright, the marks and the choice of channels.
TEST(Arrangement, CarriesTheTextsAndMarksAndMovesTheChosenChannels) {
  TrackBuilder conductor;
  conductor.Delta(0).Meta(0x02, "(C) Orvanex, 2027").Delta(0).Tempo(500000);
  conductor.Delta(960).Meta(0x07, "START").Delta(0).Tempo(250000);
  conductor.Delta(960).Raw({0xFF, 0x7F, 0x04, 0x43, 0x7B, 0x02, 0x03});  // phrase mark 'A'
  conductor.Delta(960).Meta(0x07, "STOP").Delta(0).EndOfTrack();
  TrackBuilder notes;
  for (int channel : {2, 4, 6}) notes.Delta(0).Program(channel, 33 + channel);
  for (int i = 0; i < 12; ++i) {
    for (int channel : {2, 4, 6}) notes.Delta(0).NoteOn(channel, 50 + channel + i, 90);
    notes.Delta(240);
    for (int channel : {2, 4, 6}) notes.NoteOff(channel, 50 + channel + i).Delta(0);
    notes.Raw({0xB2, 0x07, 0x64});
  }
  notes.Delta(0).EndOfTrack();
  const Bytes smf = SmfBuilder(1, 480).Track(conductor).Track(notes).Build();

  Arrangement arrangement;
  ASSERT_TRUE(ArrangeSmf(smf.data(), smf.size(), (1u << 6) | (1u << 2), arrangement));
  // Two notes at each onset: the higher (channel 7) is the melody, the
  // lower (channel 3) the bass; channel 5 was not asked for.
  EXPECT_EQ(arrangement.voices[kMelodyVoice].sources, 1u << 6);
  EXPECT_EQ(arrangement.voices[kBassVoice].sources, 1u << 2);
  EXPECT_FALSE(arrangement.voices[kFillVoice].Used());
  EXPECT_EQ(arrangement.withNotes, (1u << 2) | (1u << 4) | (1u << 6));

  SongInfo original, arranged;
  (void)Convert(Bytes(smf), &original);
  const std::vector<std::uint8_t> velm = Convert(arrangement.smf, &arranged);
  EXPECT_EQ(arranged.Copyright(), original.Copyright());
  EXPECT_EQ(arranged.CopyStatus(), original.CopyStatus());
  VelmScore score = ReadVelmScore(DecodeVelm(velm.data(), velm.size()));
  std::sort(score.marks.begin(), score.marks.end(), [](const auto& a, const auto& b) { return a.unit < b.unit; });
  // Start at 1 s, the phrase at 1.5 s, stop at 2 s (250000 us a quarter
  // note from the start mark on).
  struct Mark {
    int kind;
    double ms;
  };
  const std::vector<Mark> expected = {{8, 1000}, {3, 1500}, {9, 2000}};
  ASSERT_EQ(score.marks.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(score.marks[i].kind, expected[i].kind);
    EXPECT_NEAR(score.marks[i].unit * 4.0, expected[i].ms, 4.0);
  }
  for (const ScoreNote& note : score.notes) EXPECT_TRUE(note.channel == kMelodyVoice || note.channel == kBassVoice);
  EXPECT_EQ(score.notes.size(), 24u);
}

// Built songs with one right answer each: who takes what, and what the
// arrangement reports.
TEST(Arrangement, SpreadsTheSongOverFourVoices) {
  // Channel 1: a melody of twelve notes over block chords (C3 E3 G3), a
  // program change after eight notes; channel 3: a bass from C1, below every
  // window; channel 4: channel 1's melody an octave down (a doubling);
  // channel 10: drums.
  TrackBuilder track;
  track.Delta(0).Program(0, 0).Delta(0).Program(2, 33).Delta(0).Program(3, 0);
  for (int i = 0; i < 12; ++i) {
    if (i == 8) track.Delta(0).Program(0, 40);
    const int melody = 72 + (i % 5);
    for (int key : {48, 52, 55, melody}) track.Delta(0).NoteOn(0, key, 90);
    track.Delta(0).NoteOn(2, 24 + (i % 4), 90).Delta(0).NoteOn(3, melody - 12, 90).Delta(0).NoteOn(9, 36, 90);
    track.Delta(240);
    for (int key : {48, 52, 55, melody}) track.NoteOff(0, key).Delta(0);
    track.NoteOff(2, 24 + (i % 4)).Delta(0).NoteOff(3, melody - 12).Delta(0).NoteOff(9, 36).Delta(0);
    track.Raw({0xB0, 0x07, 0x64});  // a volume change, at no time
  }
  track.Delta(0).EndOfTrack();
  const Bytes smf = SmfBuilder(0, 480).Track(track).Build();

  struct Case {
    const char* name;
    std::uint16_t sources;
    std::uint16_t melody, fill, fillOrDrums, bass;  // the channels each voice took notes from
  };
  const Case cases[] = {
      {"without drums", kDefaultSources, 1u << 0, 1u << 0, 1u << 0, 1u << 2},
      {"with the drums voice", 0xFFFF, 1u << 0, 1u << 0, 1u << 9, 1u << 2},
      {"channel 1 alone", 1u << 0, 1u << 0, 1u << 0, 1u << 0, 1u << 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arrangement a;
    ASSERT_TRUE(ArrangeSmf(smf.data(), smf.size(), c.sources, a));
    EXPECT_EQ(a.voices[kMelodyVoice].sources, c.melody);
    EXPECT_EQ(a.voices[kFillVoice].sources, c.fill);
    EXPECT_EQ(a.voices[kDrumOrFillVoice].sources, c.fillOrDrums);
    EXPECT_EQ(a.voices[kBassVoice].sources, c.bass);
    EXPECT_EQ(a.onsetGroups, 12u);
    EXPECT_EQ(a.voices[kMelodyVoice].notes, 12u);
    // Channel 1's change to program 40 takes a free slot for the melody
    // (as many notes as the fills', and the first voice); the fills cannot
    // change to a program a slot holds, so theirs play on with program 0.
    EXPECT_EQ(a.voices[kMelodyVoice].program, 0);
    ASSERT_EQ(a.voices[kMelodyVoice].programChanges.size(), 1u);
    EXPECT_EQ(a.voices[kMelodyVoice].programChanges[0].note, 8u);
    EXPECT_EQ(a.voices[kMelodyVoice].programChanges[0].program, 40);
    EXPECT_EQ(a.voices[kMelodyVoice].notesReplaced, 0u);
    EXPECT_TRUE(a.voices[kFillVoice].programChanges.empty());
    ASSERT_EQ(a.voices[kFillVoice].programsReplaced.size(), 1u);
    EXPECT_EQ(a.voices[kFillVoice].programsReplaced[0].program, 40);
    EXPECT_EQ(a.voices[kFillVoice].programsReplaced[0].plays, 0);
    EXPECT_EQ(a.voices[kFillVoice].programsReplaced[0].notes, 4u);
    if ((c.sources & (1u << 3)) != 0) {
      EXPECT_EQ(a.doublingChannels, 1u << 3);
    }
  }

  // The bass from C1 lies below every window: its phrase moves up by whole
  // octaves, so the line keeps its shape; and the QB-1 keeps every note.
  Arrangement a;
  ASSERT_TRUE(ArrangeSmf(smf.data(), smf.size(), kDefaultSources, a));
  EXPECT_EQ(a.voices[kBassVoice].fit.notesMoved, 12u);
  EXPECT_EQ(a.voices[kBassVoice].fit.notesFolded, 0u);
  const std::vector<std::uint8_t> velm = Convert(a.smf);
  const VelmScore score = ReadVelmScore(DecodeVelm(velm.data(), velm.size()));
  std::vector<int> bass;
  for (const ScoreNote& n : score.notes)
    if (n.channel == kBassVoice) bass.push_back(n.key);
  ASSERT_EQ(bass.size(), 12u);
  for (std::size_t i = 0; i < bass.size(); ++i) EXPECT_EQ(bass[i] - bass[0], static_cast<int>(i % 4)) << i;
  EXPECT_GE(bass[0], 37);
}

// One line on one channel, its notes on the programs given (a program
// change before each note whose program differs from the one before), each
// 240 ticks long at 120 beats per minute, keys 60 to 64.
Bytes ProgramSong(const std::vector<int>& programs) {
  TrackBuilder track;
  int program = -1;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    if (programs[i] != program) track.Delta(0).Program(0, programs[i]);
    program = programs[i];
    const int key = 60 + static_cast<int>(i % 5);
    track.Delta(0).NoteOn(0, key, 100).Delta(240).NoteOff(0, key);
  }
  track.Delta(0).EndOfTrack();
  return SmfBuilder(0, 480).Track(track).Build();
}

std::vector<int> Repeat(std::initializer_list<std::pair<int, int>> runs) {  // (program, notes)
  std::vector<int> programs;
  for (const auto& [program, notes] : runs) programs.insert(programs.end(), static_cast<std::size_t>(notes), program);
  return programs;
}

// The arranged file changes program only where the converter keeps the
// change: eight voice slots, the voices' first programs first, then each
// change to a program no slot holds while one is free. What cannot be kept
// plays the program the voice has, and the arrangement says so. Checked in
// the converted file: the program each VELM note plays, and the voice
// messages of the setup data, FF F0 13 43 02, slot, bank 0, program, ...
TEST(Arrangement, ChangesProgramOnlyWhereTheConverterKeepsTheChange) {
  struct Case {
    const char* name;
    std::vector<int> programs;                 // of the song's notes
    std::vector<std::pair<int, int>> kept;     // (note, program) of the changes
    std::vector<std::array<int, 3>> replaced;  // (own program, played as, notes)
    std::vector<int> plays;                    // the program of each VELM note
    std::vector<int> slots;                    // the programs of the setup's voice messages, slot by slot
  };
  const Case cases[] = {
      {"nine programs, eight slots: the least played plays the one before it",
       Repeat({{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 2}, {6, 3}, {7, 3}, {8, 3}}),
       {{3, 1}, {6, 2}, {9, 3}, {12, 4}, {17, 6}, {20, 7}, {23, 8}},
       {{5, 4, 2}},
       Repeat({{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 5}, {6, 3}, {7, 3}, {8, 3}}),
       {0, 1, 2, 3, 4, 6, 7, 8}},
      {"back to the first program: a slot holds it, the voice plays on with the second",
       Repeat({{0, 4}, {40, 6}, {0, 2}}),
       {{4, 40}},
       {{0, 40, 2}},
       Repeat({{0, 4}, {40, 8}}),
       {0, 40}},
      {"a change that would make fewer notes play their own program is not made",
       Repeat({{0, 4}, {40, 2}, {0, 4}}),
       {},
       {{40, 0, 2}},
       Repeat({{0, 10}}),
       {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes smf = ProgramSong(c.programs);
    Arrangement a;
    ASSERT_TRUE(ArrangeSmf(smf.data(), smf.size(), kDefaultSources, a));
    const ArrangedVoice& melody = a.voices[kMelodyVoice];
    ASSERT_EQ(melody.notes, c.programs.size());
    EXPECT_EQ(melody.program, 0);
    std::vector<std::pair<int, int>> kept;
    for (const ProgramChange& k : melody.programChanges) kept.emplace_back(static_cast<int>(k.note), k.program);
    EXPECT_EQ(kept, c.kept);
    std::vector<std::array<int, 3>> replaced;
    std::uint32_t replacedNotes = 0;
    for (const ProgramReplaced& r : melody.programsReplaced) {
      replaced.push_back({r.program, r.plays, static_cast<int>(r.notes)});
      replacedNotes += r.notes;
    }
    EXPECT_EQ(replaced, c.replaced);
    EXPECT_EQ(melody.notesReplaced, replacedNotes);

    // The arranged file's program changes (one at its start) are the
    // converter's: none is deleted.
    int written = 0;
    {
      EventList events;
      const EventListOwner owner(events);
      SongInfo info;
      std::uint16_t division = 0;
      std::uint32_t tempo = 0;
      ByteBuffer input;
      std::vector<std::uint8_t> copy = a.smf;
      input.Wrap(copy.data(), static_cast<std::int32_t>(copy.size()), false);
      ReadSmf(input, division, tempo, events, info);
      for (std::int32_t i = 0; i < events.Count(); ++i) written += (events.At(i)->ByteAt(0) & 0xF0) == 0xC0 ? 1 : 0;
    }
    EXPECT_EQ(written, static_cast<int>(1 + c.kept.size()));
    const std::vector<std::uint8_t> velm = Convert(a.smf);
    const VelmScore score = ReadVelmScore(DecodeVelm(velm.data(), velm.size()));
    int changes = 0;
    for (const ScoreControl& control : score.controls)
      changes += control.channel == 0 && control.type == ScoreControlType::kProgram ? 1 : 0;
    EXPECT_EQ(changes, written);
    std::vector<int> plays;
    for (const VelmNote& n : score.velmNotes) plays.push_back(n.program);
    EXPECT_EQ(plays, c.plays);
    // The setup data: the rate message (8 bytes), then one 22-byte voice
    // message per slot in use, in slot order.
    const Bytes mtsu = {'M', 't', 's', 'u'};
    const auto at = std::search(velm.begin(), velm.end(), mtsu.begin(), mtsu.end());
    ASSERT_NE(at, velm.end());
    const std::size_t payload = static_cast<std::size_t>(at - velm.begin()) + 8;
    const std::size_t size =
        (std::size_t{at[4]} << 24) | (std::size_t{at[5]} << 16) | (std::size_t{at[6]} << 8) | at[7];
    ASSERT_EQ(size, 8 + 22 * c.slots.size());
    for (std::size_t j = 0; j < c.slots.size(); ++j) {
      const std::size_t m = payload + 8 + 22 * j;
      const Bytes head(velm.begin() + static_cast<std::ptrdiff_t>(m),
                       velm.begin() + static_cast<std::ptrdiff_t>(m + 8));
      EXPECT_EQ(head, (Bytes{0xFF, 0xF0, 0x13, 0x43, 0x02, static_cast<std::uint8_t>(j), 0x00,
                             static_cast<std::uint8_t>(c.slots[j])}))
          << "slot " << j;
    }
  }
}

// A modulation event of the channel that sounds reaches the voice, where the
// converter re-triggers the note at it; the volume of the note's channel
// comes before it.
TEST(Arrangement, ControlsFollowTheChannelOfTheSoundingNote) {
  TrackBuilder track;
  track.Delta(0).Control(1, 7, 90).Delta(0).NoteOn(1, 72, 100);
  track.Delta(480).Control(1, 1, 64).Delta(480).NoteOff(1, 72).Delta(0).EndOfTrack();  // modulation at 0.5 s
  const Bytes smf = SmfBuilder(0, 480).Track(track).Build();
  Arrangement a;
  ASSERT_TRUE(ArrangeSmf(smf.data(), smf.size(), kDefaultSources, a));
  const std::vector<std::uint8_t> velm = Convert(a.smf);
  const VelmScore score = ReadVelmScore(DecodeVelm(velm.data(), velm.size()));
  bool volume = false, modulation = false;
  for (const ScoreControl& c : score.controls) {
    if (c.type == ScoreControlType::kVolume && c.value == 90) volume = true;
    if (c.type == ScoreControlType::kModulation && c.value == 64) {
      modulation = true;
      EXPECT_NEAR(c.unit * 4.0, 500.0, 4.0);
      EXPECT_TRUE(c.retriggerCutEnd.has_value());
    }
  }
  EXPECT_TRUE(volume);
  EXPECT_TRUE(modulation);
}

// The conversion arranges without the other channels' notes, which it then
// does not read: the arranged file is the same, the song's length too, also
// when the last event is another channel's in a track without End of Track
// (read again in full) or a drum note never ended.
TEST(Arrangement, LeavingOutTheOtherChannelsChangesNothingButTheirUntakenNotes) {
  struct Case {
    const char* name;
    bool drumsTrackEnds;     // the drum track closes with End of Track
    bool drumsOwnTrack;      // else on the melody's track, after its notes
    bool lastDrumNeverEnds;  // the last drum note has no note-off
  };
  for (const Case& c : {Case{"every track ends", true, true, false}, Case{"drum track open", false, true, false},
                        Case{"one track open", false, false, false}, Case{"drum never ends", true, true, true},
                        Case{"open, never ends", false, true, true}}) {
    TrackBuilder conductor;
    conductor.Delta(0).Tempo(400000).Delta(0).EndOfTrack();
    TrackBuilder melody, drums;
    for (int i = 0; i < 8; ++i) melody.Delta(0).NoteOn(0, 60 + i, 90).Delta(240).NoteOff(0, 60 + i);
    TrackBuilder& drumTrack = c.drumsOwnTrack ? drums : melody;
    // The drums go on two bars past the melody's last note.
    for (int i = 0; i < 16; ++i) {
      drumTrack.Delta(i == 0 && !c.drumsOwnTrack ? 0 : 120).NoteOn(9, 36, 100).Delta(120);
      if (i < 15 || !c.lastDrumNeverEnds) drumTrack.NoteOff(9, 36);
      else drumTrack.Control(9, 7, 90);
    }
    if (c.drumsOwnTrack || c.drumsTrackEnds) melody.Delta(0).EndOfTrack();
    if (c.drumsOwnTrack && c.drumsTrackEnds) drums.Delta(0).EndOfTrack();
    SmfBuilder builder(1, 480);
    builder.Track(conductor).Track(melody);
    if (c.drumsOwnTrack) builder.Track(drums);
    const Bytes smf = builder.Build();

    Arrangement all, asked;
    ASSERT_TRUE(ArrangeSmf(smf.data(), smf.size(), 1u, all)) << c.name;
    ASSERT_TRUE(ArrangeSmf(smf.data(), smf.size(), 1u, asked, nullptr, false)) << c.name;
    EXPECT_EQ(asked.smf, all.smf) << c.name;
    EXPECT_EQ(asked.withNotes, (1u << 0) | (1u << 9)) << c.name;
    EXPECT_EQ(asked.withNotes, all.withNotes) << c.name;
    EXPECT_EQ(asked.songSeconds, all.songSeconds) << c.name;
    EXPECT_GT(all.songSeconds, 8 * 240 * 0.4 / 480 + 0.5) << c.name;  // the drums' end, not the melody's
    EXPECT_EQ(asked.timing.division, all.timing.division) << c.name;
    EXPECT_EQ(asked.songNotes, all.songNotes) << c.name;
    EXPECT_EQ(all.untaken.size(), 16u) << c.name;
    EXPECT_TRUE(asked.untaken.empty()) << c.name;
  }
}

TEST(Arrangement, RefusesWhatTheReaderRefusesForTheSameReason) {
  const Bytes whole = Build({480, {}, Every(480, 4), 240});
  Bytes smf(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() - 5));  // the last track cut short
  Arrangement arrangement;
  SmfProblem problem;
  EXPECT_FALSE(ArrangeSmf(smf.data(), smf.size(), 0x0001, arrangement, &problem));

  FixedMaskConverter converter(ChoiceAsRead(0x000F));
  ByteBuffer input, output;
  input.Wrap(smf.data(), static_cast<std::int32_t>(smf.size()), false);
  EXPECT_THROW((void)converter.RunConversion(input, output), int);
  EXPECT_FALSE(problem.text.empty());
  EXPECT_EQ(ReasonOf(problem), converter.FailureReason());
}

// A damaged song whose gap of years passes the tick range even at the
// coarsest division: refused with the reason, never written past the range
// (the fuzzer's find, kept with its two bytes of source channels).
TEST(Arrangement, RefusesASongTooLongForTheArrangedTicks) {
  std::ifstream file(
      std::string(ORVANEX_TEST_SOURCE_DIR) + "/fuzz/regressions/fuzz_arrange/gap-of-years-past-the-tick-range",
      std::ios::binary);
  const Bytes input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ASSERT_GT(input.size(), 2u);
  Arrangement arrangement;
  SmfProblem problem;
  EXPECT_FALSE(ArrangeSmf(input.data() + 2, input.size() - 2, 0x000F, arrangement, &problem));
  EXPECT_NE(ReasonOf(problem).find("h "), std::string::npos) << ReasonOf(problem);
  EXPECT_NE(ReasonOf(problem).find("longer than an arranged file's ticks can hold"), std::string::npos);
}

TEST(Arrangement, ASongOfOneNoteGivesOneVoice) {
  const Bytes smf = Build({480, {{0, 500000}}, {480}, 240});
  Arrangement arrangement;
  ASSERT_TRUE(ArrangeSmf(smf.data(), smf.size(), kDefaultSources, arrangement));
  EXPECT_EQ(arrangement.voices[kMelodyVoice].notes, 1u);
  EXPECT_FALSE(arrangement.voices[kBassVoice].Used());
  const std::vector<std::uint8_t> velm = Convert(arrangement.smf);
  const VelmScore score = ReadVelmScore(DecodeVelm(velm.data(), velm.size()));
  ASSERT_EQ(score.notes.size(), 1u);
  EXPECT_NEAR(score.notes[0].startUnit * 4.0, 500.0, 4.0);
}

TEST(Arrangement, ASongWithoutNotesGivesAFileWithoutNotes) {
  const Bytes smf = Build({480, {{0, 500000}}, {}, 0});
  Arrangement arrangement;
  ASSERT_TRUE(ArrangeSmf(smf.data(), smf.size(), 0x000F, arrangement));
  EXPECT_EQ(arrangement.withNotes, 0u);
  EXPECT_EQ(arrangement.timing.rate, 0x11);
  EXPECT_EQ(Convert(arrangement.smf).empty(), false);
}

}  // namespace
}  // namespace orvanex
