#include "velm/VelmScore.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

SequenceEvent Control(std::uint32_t duration, int channel, int type, int value) {
  SequenceEvent ev;
  ev.duration = duration;
  ev.channel = channel;
  ev.kind = SequenceKind::kControl;
  ev.controlType = type;
  ev.control = ControlKindOf(type);
  ev.value = value;
  return ev;
}

SequenceEvent Note(std::uint32_t duration, int channel, int key, std::uint32_t gate) {
  SequenceEvent ev;
  ev.duration = duration;
  ev.channel = channel;
  ev.kind = SequenceKind::kNote;
  ev.key = key;
  ev.gate = gate;
  return ev;
}

// Each VELM note carries the controls of its channel in force when it
// starts, so that the roll and the player read them from the one walk.
TEST(VelmScoreTest, NotesCarryTheirChannelsControlsAndTheLastEventIsTimed) {
  VelmReport report;
  TrackInfo track;
  track.number = 0;  // score track 0, the one every reader plays
  track.unitMs = 4;
  track.events = {Control(0, 0, 7, 80), Control(0, 0, 0, 5), Note(5, 0, 60, 10),  Control(0, 0, 1, 2),
                  Note(0, 1, 62, 3),    Note(3, 0, 64, 4),   Control(1, 0, 7, 90)};
  SequenceEvent end;
  end.duration = 20;
  end.kind = SequenceKind::kEnd;
  track.events.push_back(end);
  report.tracks.push_back(track);

  const VelmScore score = ReadVelmScore(report, report.tracks[0]);
  ASSERT_EQ(score.velmNotes.size(), 3u);
  struct Expected {
    int channel, key, volume, bank, program;
    std::int64_t start;
  };
  const Expected expected[] = {{0, 60, 80, 0, 5, 5}, {1, 62, 100, 0, 0, 5}, {0, 64, 80, 2, 5, 8}};
  for (std::size_t i = 0; i < 3; ++i) {
    const VelmNote& n = score.velmNotes[i];
    EXPECT_EQ(n.channel, expected[i].channel) << i;
    EXPECT_EQ(n.key, expected[i].key) << i;
    EXPECT_EQ(n.volume, expected[i].volume) << i;
    EXPECT_EQ(n.bank, expected[i].bank) << i;
    EXPECT_EQ(n.program, expected[i].program) << i;
    EXPECT_EQ(n.startUnit, expected[i].start) << i;
    EXPECT_EQ(n.eventIndex, i);
  }
  EXPECT_EQ(score.lastEventUnit, 29);                     // 5 + 3 + 1 + 20: the end marker
  EXPECT_EQ(score.lastUnit, 15);                          // the first note's end
  EXPECT_EQ(ReadVelmScore(report).velmNotes.size(), 3u);  // the score track
  // Another score track before it is not read: the score is track 0.
  TrackInfo other = track;
  other.number = 1;
  other.events.resize(1);
  report.tracks.insert(report.tracks.begin(), other);
  EXPECT_EQ(ReadVelmScore(report).velmNotes.size(), 3u);
}

}  // namespace
}  // namespace orvanex
