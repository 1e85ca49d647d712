#include "midi/EventPool.h"

#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "midi/MidiEvent.h"

namespace orvanex {
namespace {

const std::uint8_t kNoteOn[3] = {0x90, 60, 100};

class EventPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(EventPool::BlocksInUse(), 0u);
    EventPool::Trim();
  }
  void TearDown() override { EXPECT_EQ(EventPool::BlocksInUse(), 0u); }
};

TEST_F(EventPoolTest, ADeletedEventsBlockIsTheNextOnesAtOnce) {
  auto* a = new MidiEvent(0, 3, kNoteOn);
  auto* b = new (std::nothrow) MidiEvent(1, 3, kNoteOn);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(EventPool::BlocksInUse(), 2u);
  void* freed = a;
  delete a;
  EXPECT_EQ(EventPool::BlocksInUse(), 1u);
  auto* c = new MidiEvent(2, 3, kNoteOn);
  EXPECT_EQ(static_cast<void*>(c), freed);
  EXPECT_EQ(c->StartTick(), 2u);
  delete b;
  delete c;
}

// n events cost a slab per 4096 (after the first few, doubling from 64),
// not one heap block each; Trim waits until every block is free and then
// keeps a single slab.
TEST_F(EventPoolTest, SlabsGrowGeometricallyAndTrimKeepsOne) {
  std::vector<std::unique_ptr<MidiEvent>> events;
  for (int i = 0; i < 100000; ++i) events.push_back(std::make_unique<MidiEvent>(i, 3, kNoteOn));
  EXPECT_EQ(EventPool::BlocksInUse(), 100000u);
  EXPECT_LE(EventPool::Slabs(), 7u + 100000u / 4096u + 1u);  // 64 + ... + 4096, then 4096 each
  for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i]->StartTick(), i) << i;
  EventPool::Trim();  // blocks in use: nothing is freed
  EXPECT_GT(EventPool::Slabs(), 1u);
  events.clear();
  EventPool::Trim();
  EXPECT_EQ(EventPool::Slabs(), 1u);
  // The kept slab serves the next events without a new one.
  for (std::size_t i = 0; i < EventPool::kKeptBlocks; ++i) events.push_back(std::make_unique<MidiEvent>(0, 3, kNoteOn));
  EXPECT_EQ(EventPool::Slabs(), 1u);
  events.clear();
}

TEST_F(EventPoolTest, EachThreadHasItsOwnPool) {
  auto* mine = new MidiEvent(0, 3, kNoteOn);
  std::size_t otherInUse = 99;
  std::thread([&] {
    auto* theirs = new MidiEvent(0, 3, kNoteOn);
    otherInUse = EventPool::BlocksInUse();
    delete theirs;
  }).join();
  EXPECT_EQ(otherInUse, 1u);
  EXPECT_EQ(EventPool::BlocksInUse(), 1u);
  delete mine;
}

}  // namespace
}  // namespace orvanex
