#include "roll/RollModel.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "job/ConversionJob.h"
#include "roll/RollConversion.h"
#include "qb1/QbConverter.h"
#include "qb1/QbNoteReport.h"
#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::SmfBuilder;
using test::TrackBuilder;

constexpr std::uint16_t kChannels1And3 = 0b101;

// Division 480 at tempo 120: the rate byte 0x11 gives f = 0.25746 units per
// tick, so tick 480 is unit round(123.58) = 124 (496 ms) and tick 960 is
// unit round(247.16) = 247 (988 ms).
//   channel 1: volume 100, program 24, C4 from tick 0 to 480, volume 80,
//              E4 from 960 to 1440
//   channel 2: D4 from 0 to 960 (not chosen: context)
//   channel 3: C5 from 480 to 960
Bytes ThreeChannelSong() {
  TrackBuilder t;
  t.Delta(0).Control(0, 7, 100).Delta(0).Program(0, 24);
  t.Delta(0).NoteOn(0, 60, 100).Delta(0).NoteOn(1, 62, 90);
  t.Delta(480).NoteOff(0, 60).Delta(0).NoteOn(2, 72, 100);
  t.Delta(480).NoteOff(2, 72).Delta(0).NoteOff(1, 62).Delta(0).Control(0, 7, 80).Delta(0).NoteOn(0, 64, 100);
  t.Delta(480).NoteOff(0, 64).Delta(0).EndOfTrack();
  return SmfBuilder(0, 480).Track(t).Build();
}

RollModel ModelOf(const Bytes& smf, std::uint16_t mask, std::vector<std::uint8_t>* velm = nullptr) {
  return RollFromSmf(smf.data(), smf.size(), mask, "song.mid", velm);
}

TEST(RollModelTest, VelmNotesCarryTimesKeysChannelsAndTheVolumeInForce) {
  const RollModel model = ModelOf(ThreeChannelSong(), kChannels1And3);
  ASSERT_TRUE(model.hasSequence);
  EXPECT_TRUE(model.problems.empty());
  struct Expected {
    std::uint32_t startMs, lengthMs;
    int key, channel, volume;
  };
  // Volume events go through the volume table (100 is written as 98, 80 as
  // 79); a channel without one keeps the header's volume, 127 when the song
  // sets none.
  const Expected expected[] = {
      {0, 496, 60, 0, 98},
      {496, 492, 72, 1, 127},
      {988, 496, 64, 0, 79},
  };
  ASSERT_EQ(model.notes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(model.notes[i].startMs, expected[i].startMs);
    EXPECT_EQ(model.notes[i].key, expected[i].key);
    EXPECT_EQ(model.notes[i].channel, expected[i].channel);
    EXPECT_EQ(model.notes[i].volume, expected[i].volume);
  }
  EXPECT_EQ(model.notes[0].lengthMs, 496u);
  EXPECT_EQ(model.notes[1].lengthMs, 492u);
  // Tick 1440 is unit round(370.74) = 371: 1484 - 988 ms.
  EXPECT_EQ(model.notes[2].lengthMs, 496u);
  EXPECT_EQ(model.lengthMs, 1484u);
}

TEST(RollModelTest, ChannelsNameTheirMidiChannelAndProgram) {
  const RollModel model = ModelOf(ThreeChannelSong(), kChannels1And3);
  EXPECT_TRUE(model.channels[0].used);
  EXPECT_EQ(model.channels[0].midiChannel, 0);
  EXPECT_EQ(model.channels[0].program, 24);
  EXPECT_FALSE(model.channels[0].voiceName.empty());
  EXPECT_TRUE(model.channels[1].used);
  EXPECT_EQ(model.channels[1].midiChannel, 2);
  EXPECT_EQ(model.channels[1].program, 0);
  EXPECT_FALSE(model.channels[2].used);
  EXPECT_FALSE(model.channels[3].used);
  EXPECT_EQ(model.fileName, "song.mid");
}

TEST(RollModelTest, TheChannelsNotChosenAreContextTimedLikeTheVelmNotes) {
  const RollModel model = ModelOf(ThreeChannelSong(), kChannels1And3);
  ASSERT_EQ(model.context.size(), 1u);
  EXPECT_EQ(model.context[0].key, 62);
  EXPECT_EQ(model.context[0].channel, 1);
  EXPECT_EQ(model.context[0].startMs, 0u);
  EXPECT_EQ(model.context[0].lengthMs, 988u);
  EXPECT_EQ(model.context[0].volume, 90);  // the velocity

  // With every channel chosen nothing is context.
  EXPECT_TRUE(ModelOf(ThreeChannelSong(), 0b111).context.empty());
}

TEST(RollModelTest, AVelmFileGivesTheSameNotesAsItsMidiFile) {
  std::vector<std::uint8_t> velm;
  const RollModel fromSmf = ModelOf(ThreeChannelSong(), kChannels1And3, &velm);
  ASSERT_FALSE(velm.empty());
  const RollModel fromVelm = RollFromVelm(velm.data(), velm.size(), "song.vlm");
  ASSERT_EQ(fromVelm.notes.size(), fromSmf.notes.size());
  for (std::size_t i = 0; i < fromVelm.notes.size(); ++i) {
    EXPECT_EQ(fromVelm.notes[i].startMs, fromSmf.notes[i].startMs);
    EXPECT_EQ(fromVelm.notes[i].lengthMs, fromSmf.notes[i].lengthMs);
    EXPECT_EQ(fromVelm.notes[i].key, fromSmf.notes[i].key);
  }
  EXPECT_TRUE(fromVelm.context.empty());
  EXPECT_EQ(fromVelm.channels[1].midiChannel, -1);  // a VELM file does not say
}

TEST(RollModelTest, ADamagedFileIsReadAsFarAsTheDecoderGoes) {
  std::vector<std::uint8_t> velm;
  (void)ModelOf(ThreeChannelSong(), kChannels1And3, &velm);
  ASSERT_GT(velm.size(), 20u);
  // Cut in the sequence data, before the end marker and the checksum.
  const std::size_t cut = velm.size() - 8;
  const RollModel cutModel = RollFromVelm(velm.data(), cut, "cut.vlm");
  EXPECT_TRUE(cutModel.hasSequence);
  EXPECT_FALSE(cutModel.problems.empty());
  EXPECT_FALSE(cutModel.notes.empty());

  // Eight bytes hold a chunk header and no sequence data.
  const RollModel header = RollFromVelm(velm.data(), 8, "header.vlm");
  EXPECT_FALSE(header.hasSequence);
  EXPECT_FALSE(header.problems.empty());
  EXPECT_TRUE(header.notes.empty());
}

// A file the QB-1 cannot convert gives its notes no outcome: none is
// counted as kept or left out, and the tooltip says why.
TEST(RollModelTest, ANoteOfAFileTheQb1RefusesHasNoOutcome) {
  std::vector<std::uint8_t> velm;
  (void)ModelOf(ThreeChannelSong(), kChannels1And3, &velm);
  const RollModel model = RollFromVelm(velm.data(), velm.size() - 8, "cut.vlm");
  ASSERT_LT(model.qbResult, 0);
  ASSERT_FALSE(model.notes.empty());
  int noOutcome = 0;
  for (const RollChannel& c : model.channels) {
    EXPECT_EQ(c.kept, 0);
    EXPECT_EQ(c.leftOut, 0);
    noOutcome += c.noOutcome;
  }
  EXPECT_EQ(noOutcome, static_cast<int>(model.notes.size()));
  EXPECT_EQ(model.LeftOutCount(), 0);
  const std::string text = NoteDescription(model, model.notes[0]);
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "QB-1: no outcome (it cannot convert the file)");
}

TEST(RollModelTest, AMidiFileTheConverterRefusesGivesAProblemAndNoSequence) {
  const Bytes notSmf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0};
  const RollModel model = ModelOf(notSmf, 0b1111);
  EXPECT_FALSE(model.hasSequence);
  ASSERT_EQ(model.problems.size(), 1u);
  EXPECT_EQ(model.problems[0], "the MIDI file cannot be read");
}

TEST(RollModelTest, ANoteIsDescribedWithNameChannelTimesVolumeAndOutcome) {
  const RollModel model = ModelOf(ThreeChannelSong(), kChannels1And3);
  ASSERT_EQ(model.notes.size(), 3u);
  EXPECT_EQ(NoteDescription(model, model.notes[1]),
            "C5 (key 72)\nChannel 2 (MIDI channel 3)\nStart 0:00.4, length 0.492 s\nVolume 127\nQB-1: kept");
  RollNote leftOut = model.notes[0];
  leftOut.kept = false;
  leftOut.reason = "outside its channel's window";
  EXPECT_EQ(NoteDescription(model, leftOut),
            "C4 (key 60)\nChannel 1 (MIDI channel 1)\nStart 0:00.0, length 0.496 s\nVolume 98\n"
            "QB-1: left out (outside its channel's window)");
  EXPECT_EQ(ContextNoteDescription(model.context[0]),
            "D4 (key 62)\nMIDI channel 2, not chosen\nStart 0:00.0, length 0.988 s\nVelocity 90");
}

TEST(RollModelTest, ASongTheQb1PlaysWholeHasNoLeftOutNote) {
  const RollModel model = ModelOf(ThreeChannelSong(), kChannels1And3);
  EXPECT_EQ(model.qbResult, 0);
  EXPECT_EQ(model.LeftOutCount(), 0);
  EXPECT_EQ(model.channels[0].kept, 2);
  EXPECT_EQ(model.channels[1].kept, 1);
}

Bytes Example(const char* name) {
  const char* root = std::getenv("ORVANEX_SOURCE_DIR");
  std::ifstream in(std::string(root != nullptr ? root : ".") + "/examples/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The QB-1 check of the VELM bytes with its note report, as the job runs it.
QbNoteReport ReportOf(const std::vector<std::uint8_t>& velm, int& result) {
  std::vector<std::uint8_t> area(kQbAreaSize);
  QbConverter converter;
  QbNoteReport report;
  std::uint32_t written = 0;
  result = converter.Convert(velm.data(), static_cast<std::uint32_t>(velm.size()), area.data(), kQbAreaSize, written,
                             &report);
  return report;
}

TEST(RollModelTest, OutcomesAndWindowsAreTheNoteReportsAndFollowTheLeftOutFlag) {
  for (const char* name : {"evening_song.mid", "phrases.mid", "scale.mid"}) {
    SCOPED_TRACE(name);
    const Bytes smf = Example(name);
    ASSERT_FALSE(smf.empty());
    std::vector<std::uint8_t> velm;
    const RollModel model = ModelOf(smf, 0x000F, &velm);
    int result = 0;
    const QbNoteReport report = ReportOf(velm, result);
    ASSERT_TRUE(report.complete);
    EXPECT_EQ(model.qbResult, result);
    // The flag and the marks agree.
    EXPECT_EQ((result & kQbNotesLeftOut) != 0, model.LeftOutCount() > 0) << model.LeftOutCount();
    ASSERT_EQ(model.notes.size(), report.notes.size());
    int kept = 0;
    for (const QbNote& n : report.notes) {
      const RollNote& note = model.notes[n.index];
      EXPECT_EQ(note.key, n.key);
      EXPECT_EQ(note.startMs, n.timeMs);
      EXPECT_EQ(note.kept, n.outcome == QbNoteOutcome::kKept) << n.index;
      EXPECT_EQ(note.reason, note.kept ? std::string_view() : NameOf(n.outcome).text);
      kept += note.kept ? 1 : 0;
    }
    int counted = 0;
    for (const RollChannel& c : model.channels) counted += c.kept;
    EXPECT_EQ(counted, kept);
    for (const QbChannelWindow& w : report.windows) {
      const RollChannel& c = model.channels[w.channel];
      ASSERT_EQ(c.window.has_value(), w.hasWindow);
      if (w.hasWindow) {
        EXPECT_EQ(c.window->lowestKey, w.lowKey);
        EXPECT_EQ(c.window->highestKey, w.highKey);
        EXPECT_EQ(c.window->highestKey - c.window->lowestKey, 35);  // three octaves
      }
    }
  }
  // The evening song is the example with notes the QB-1 leaves out.
  EXPECT_GT(ModelOf(Example("evening_song.mid"), 0x000F).LeftOutCount(), 0);
}

}  // namespace
}  // namespace orvanex
