#include "midi/SmfOpenNotes.h"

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

TEST(SmfOpenNotes, QueuesAreFirstInFirstOutPerTrackChannelAndKey) {
  auto a = NoteOn(0, 60), b = NoteOn(1, 60), c = NoteOn(2, 60), d = NoteOn(3, 60);
  SmfOpenNotes notes;
  notes.Open(0, 0, 60, a.get());
  notes.Open(0, 0, 60, b.get());
  notes.Open(0, 1, 60, c.get());  // other channel
  notes.Open(1, 0, 60, d.get());  // other track
  notes.Close(0, 0, 60, 10);
  notes.Close(0, 0, 60, 11);
  notes.Close(0, 0, 60, 12);      // nothing left to close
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

// The table against a plain model (a queue per track, channel and key) over
// many opens, closes and track ends, so that probe runs form, wrap around the
// table's end and shrink again as queues leave it, and the table grows.
TEST(SmfOpenNotes, AgreesWithAQueuePerNoteUnderLongRuns) {
  std::mt19937 random(17);
  std::vector<std::unique_ptr<MidiEvent>> events;
  std::map<std::uint32_t, std::deque<MidiEvent*>> model;
  SmfOpenNotes notes;
  std::uint32_t tick = 0;
  for (int step = 0; step < 40000; ++step) {
    ++tick;
    // Few tracks and keys so that queues are reused; track numbers up to 65535.
    const std::uint32_t track = (random() % 6) * 13107;
    const auto channel = static_cast<std::uint8_t>(random() % 3 * 7);
    const auto key = static_cast<std::uint8_t>(random() % 20 * 6);
    const std::uint32_t id = (track << 11) | (std::uint32_t{channel} << 7) | key;
    const unsigned what = random() % 100;
    if (what < 55) {
      events.push_back(NoteOn(tick, key));
      notes.Open(track, channel, key, events.back().get());
      model[id].push_back(events.back().get());
    } else if (what < 99) {
      notes.Close(track, channel, key, tick);
      auto it = model.find(id);
      if (it != model.end() && !it->second.empty()) {
        ASSERT_EQ(it->second.front()->EndTick(), tick) << step;
        it->second.pop_front();
      }
    } else {
      notes.CloseTrack(track, tick);
      for (auto& [k, queue] : model) {
        if ((k >> 11) != track) continue;
        for (MidiEvent* e : queue) ASSERT_EQ(e->EndTick(), tick) << step;
        queue.clear();
      }
    }
  }
  bool anyOpen = false;
  for (const auto& [k, queue] : model) anyOpen = anyOpen || !queue.empty();
  EXPECT_EQ(notes.Empty(), !anyOpen);
  for (std::uint32_t track = 0; track < 6; ++track) notes.CloseTrack(track * 13107, tick + 1);
  EXPECT_TRUE(notes.Empty());
}

}  // namespace
}  // namespace orvanex
