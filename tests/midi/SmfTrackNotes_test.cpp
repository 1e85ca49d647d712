#include "midi/SmfTrackNotes.h"

#include <cstdint>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace orvanex {
namespace {

std::unique_ptr<MidiEvent> NoteOn(std::uint32_t tick, std::uint8_t key) {
  const std::uint8_t bytes[3] = {0x90, key, 100};
  return std::make_unique<MidiEvent>(tick, 3, bytes);
}

TEST(SmfTrackNotes, QueuesAreFirstInFirstOutPerChannelAndKey) {
  auto a = NoteOn(0, 60), b = NoteOn(1, 60), c = NoteOn(2, 60), d = NoteOn(3, 61);
  SmfTrackNotes notes;
  notes.StartTrack();
  notes.Open(0, 60, a.get());
  notes.Open(0, 60, b.get());
  notes.Open(15, 60, c.get());  // other channel
  notes.Open(0, 61, d.get());   // other key
  notes.Close(0, 60, 10);
  notes.Close(0, 60, 11);
  notes.Close(0, 60, 12);      // nothing left to close
  notes.Open(0, 60, a.get());  // a queue reused after it emptied
  notes.Close(0, 60, 13);
  EXPECT_EQ(a->EndTick(), 13u);
  EXPECT_EQ(b->EndTick(), 11u);
  EXPECT_EQ(c->EndTick(), 0u);
  EXPECT_EQ(d->EndTick(), 0u);
}

TEST(SmfTrackNotes, TheNextTrackForgetsTheOpenNotesAndCloseAllEndsOnlyItsOwn) {
  std::vector<std::unique_ptr<MidiEvent>> events;
  SmfTrackNotes notes;
  notes.StartTrack();
  for (std::uint8_t channel : {0, 15})
    for (std::uint8_t key : {0, 127}) {
      events.push_back(NoteOn(0, key));
      notes.Open(channel, key, events.back().get());
    }
  notes.StartTrack();  // the first track ran out without End of Track
  notes.Close(0, 0, 5);
  notes.Close(15, 127, 5);
  events.push_back(NoteOn(1, 127));
  notes.Open(15, 127, events.back().get());
  events.push_back(NoteOn(2, 127));
  notes.Open(15, 127, events.back().get());
  notes.Close(15, 127, 6);
  notes.CloseAll(960);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(events[i]->EndTick(), 0u) << i;
  EXPECT_EQ(events[4]->EndTick(), 6u);
  EXPECT_EQ(events[5]->EndTick(), 960u);
  notes.Close(15, 127, 970);  // CloseAll emptied the queues
  EXPECT_EQ(events[5]->EndTick(), 960u);
}

// The table against a plain model (a queue per channel and key) over many
// opens, closes, track ends and new tracks.
TEST(SmfTrackNotes, AgreesWithAQueuePerNoteUnderLongRuns) {
  std::mt19937 random(17);
  std::vector<std::unique_ptr<MidiEvent>> events;
  std::map<std::uint32_t, std::deque<MidiEvent*>> model;
  std::vector<MidiEvent*> forgotten;  // open when their track ended
  SmfTrackNotes notes;
  notes.StartTrack();
  std::uint32_t tick = 0;
  for (int step = 0; step < 40000; ++step) {
    ++tick;
    const auto channel = static_cast<std::uint8_t>(random() % 3 * 7);
    const auto key = static_cast<std::uint8_t>(random() % 20 * 6);
    const std::uint32_t id = (std::uint32_t{channel} << 7) | key;
    const unsigned what = random() % 200;
    if (what < 110) {
      events.push_back(NoteOn(tick, key));
      notes.Open(channel, key, events.back().get());
      model[id].push_back(events.back().get());
    } else if (what < 198) {
      notes.Close(channel, key, tick);
      auto it = model.find(id);
      if (it != model.end() && !it->second.empty()) {
        ASSERT_EQ(it->second.front()->EndTick(), tick) << step;
        it->second.pop_front();
      }
    } else {
      if (what == 198) {
        notes.CloseAll(tick);
        for (auto& [k, queue] : model)
          for (MidiEvent* e : queue) ASSERT_EQ(e->EndTick(), tick) << step;
      }
      for (auto& [k, queue] : model)
        for (MidiEvent* e : queue) {
          e->SetEndTick(0xFFFFFFFF);  // a later close of the same key must not reach it
          forgotten.push_back(e);
        }
      model.clear();
      notes.StartTrack();
    }
  }
  ASSERT_FALSE(forgotten.empty());
  for (const MidiEvent* e : forgotten) EXPECT_EQ(e->EndTick(), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace orvanex
