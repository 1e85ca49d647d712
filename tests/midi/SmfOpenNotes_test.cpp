#include "midi/SmfOpenNotes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvanex {
namespace {

std::unique_ptr<MidiEvent> NoteOn(std::uint32_t tick, std::uint8_t key) {
  const std::uint8_t bytes[3] = {0x90, key, 100};
  return std::make_unique<MidiEvent>(tick, 3, bytes);
}

TEST(SmfOpenNotes, QueuesAreFirstInFirstOutPerTrackChannelAndKey) {
  auto a = NoteOn(0, 60), b = NoteOn(1, 60), c = NoteOn(2, 60), d = NoteOn(3, 60);
  SmfOpenNotes notes;
  notes.Open(0, 0, 60, a.get());
  notes.Open(0, 0, 60, b.get());
  notes.Open(0, 1, 60, c.get());  // other channel
  notes.Open(1, 0, 60, d.get());  // other track
  notes.Close(0, 0, 60, 10);
  notes.Close(0, 0, 60, 11);
  notes.Close(0, 0, 60, 12);  // nothing left to close
  notes.Open(0, 0, 60, a.get());  // a queue reused after it emptied
  notes.Close(0, 0, 60, 13);
  EXPECT_EQ(a->EndTick(), 13u);
  EXPECT_EQ(b->EndTick(), 11u);
  EXPECT_EQ(c->EndTick(), 0u);
  EXPECT_EQ(d->EndTick(), 0u);
}

TEST(SmfOpenNotes, CloseTrackEndsOnlyThatTracksNotes) {
  // The last two possible track numbers, every channel and key corner.
  std::vector<std::unique_ptr<MidiEvent>> events;
  SmfOpenNotes notes;
  for (std::uint32_t track : {65534u, 65535u})
    for (std::uint8_t channel : {0, 15})
      for (std::uint8_t key : {0, 127}) {
        events.push_back(NoteOn(0, key));
        notes.Open(track, channel, key, events.back().get());
      }
  notes.CloseTrack(65535, 960);
  for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i]->EndTick(), i < 4 ? 0u : 960u) << i;
  EXPECT_FALSE(notes.Empty());
  notes.CloseTrack(65534, 970);
  EXPECT_TRUE(notes.Empty());
  EXPECT_EQ(events[0]->EndTick(), 970u);
}

}  // namespace
}  // namespace orvanex
