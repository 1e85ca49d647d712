/*
 * Checks the containers that hold MIDI events: MidiEvent's byte storage and tick arithmetic,
 * EventList's growth and sharing, and the linked TypedList with its positions and iterator. Both
 * lists store pointers and leave ownership to the caller, so the tests keep the events and values
 * alive beside them. Capacities are pinned to exact numbers, including where InsertAt and Append
 * differ.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "midi/EventList.h"
#include "midi/LinkedValueList.h"
#include "midi/MidiEvent.h"

namespace orvanex {
namespace {

TEST(MidiEvent, InlineUpTo16BytesHeapBeyond) {
  std::uint8_t bytes[17];
  for (int i = 0; i < 17; ++i) bytes[i] = static_cast<std::uint8_t>(0xF0 + i);
  MidiEvent small(5, 16, bytes);
  // One byte more than fits inline; the last arguments are end tick 9 and kind 3, so the duration
  // is 9 - 5 = 4.
  MidiEvent large(5, 17, bytes, 9, 3);
  EXPECT_EQ(0, std::memcmp(small.Bytes(), bytes, 16));
  EXPECT_EQ(0, std::memcmp(large.Bytes(), bytes, 17));
  EXPECT_NE(large.Bytes(), bytes);
  EXPECT_EQ(large.ByteAt(16), 0x00);  // 0xF0 + 16 wraps to 0x00
  EXPECT_EQ(large.Duration(), 4u);
  EXPECT_EQ(large.Kind(), 3);
  MidiEvent open(10, 3, bytes);
  // An event made without an end tick reports 0, which is below its start.
  EXPECT_EQ(open.EndTick(), 0u);
  open.SetEndTick(4);
  // 4 - 10 is -6, which wraps to 2^32 - 6.
  EXPECT_EQ(open.Duration(), 0xFFFFFFFAu);  // unsigned difference
}

// The vector owns the events, so it must outlive the lists that are given their bare pointers.
std::vector<std::unique_ptr<MidiEvent>> MakeEvents(int n) {
  std::vector<std::unique_ptr<MidiEvent>> events;
  const std::uint8_t b[3] = {0x90, 60, 100};
  for (int i = 0; i < n; ++i) events.push_back(std::make_unique<MidiEvent>(i, 3, b));
  return events;
}

TEST(EventList, GrowsByHundreds) {
  auto events = MakeEvents(201);
  EventList list;
  EXPECT_EQ(list.Capacity(), 100);
  for (int i = 0; i < 100; ++i) list.Append(events[i].get());
  EXPECT_EQ(list.Capacity(), 100);
  // The 100th item fills the list without growth; the 101st makes it grow.
  list.Append(events[100].get());
  EXPECT_EQ(list.Capacity(), 200);
  for (int i = 101; i < 201; ++i) list.Append(events[i].get());
  EXPECT_EQ(list.Capacity(), 300);
  for (int i = 0; i < 201; ++i) EXPECT_EQ(list.At(i), events[i].get());
}

// Reserved storage is not capacity: it still grows by 100, but the slots
// stay where they are while the reserve lasts.
TEST(EventList, ReservedStorageKeepsTheCapacitySteps) {
  EventList list;
  list.ReserveStorage(1000);
  EXPECT_EQ(list.Capacity(), 100);
  // Comparing this address afterwards proves that no slot was moved during 1000 appends.
  MidiEvent** items = list.Items();
  for (int i = 0; i < 1000; ++i) list.Append(nullptr);
  EXPECT_EQ(list.Items(), items);
  EXPECT_EQ(list.Capacity(), 1000);
  EXPECT_EQ(list.Count(), 1000);
  list.Append(nullptr);
  EXPECT_EQ(list.Capacity(), 1100);
}

TEST(EventList, InsertAtGrowsOneEarlierThanAppend) {
  auto events = MakeEvents(101);
  EventList list;
  for (int i = 0; i < 99; ++i) list.Append(events[i].get());
  // With 99 items in place this insert makes 100 and already grows the list to 200, where an
  // append would still fit into 100.
  list.InsertAt(0, events[99].get());
  EXPECT_EQ(list.Capacity(), 200);
  EXPECT_EQ(list.Count(), 100);
  EXPECT_EQ(list.At(0), events[99].get());
  EXPECT_EQ(list.At(1), events[0].get());
  EXPECT_EQ(list.At(99), events[98].get());
  // Inserting at Count is allowed and acts like an append.
  list.InsertAt(list.Count(), events[100].get());
  EXPECT_EQ(list.At(100), events[100].get());
}

TEST(EventList, ClearReusesAndAssignFromShares) {
  auto events = MakeEvents(3);
  EventList list;
  list.Append(events[0].get());
  list.Clear();
  list.Append(events[1].get());
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0), events[1].get());
  EventList copy;
  // The copy has slots of its own but points to the same events, so the later append to list does
  // not reach it.
  copy.AssignFrom(list);
  list.Append(events[2].get());
  EXPECT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.At(0), events[1].get());
  EXPECT_EQ(copy.Capacity(), 100);
}

struct V {
  int id;
};

std::vector<int> Ids(const TypedList<V>& list) {
  std::vector<int> ids;
  TypedListIterator<V> it(list);
  for (V* v = nullptr; it.Next(&v);) ids.push_back(v->id);
  return ids;
}

TEST(LinkedValueList, InsertAtPositions) {
  // Positions count from 1. Position 0 and positions beyond the end both put the value last, so no
  // insert is refused.
  struct Case {
    const char* name;
    int position;
    std::vector<int> expected;
  } cases[] = {
      {"second", 2, {1, 9, 2, 3}},       {"first", 1, {9, 1, 2, 3}},  {"pastTheEnd", 9, {1, 2, 3, 9}},
      {"zeroGoesLast", 0, {1, 2, 3, 9}}, {"fourth", 4, {1, 2, 3, 9}},
  };
  for (const Case& c : cases) {
    V a{1}, b{2}, cc{3}, x{9};
    TypedList<V> list;
    list.AppendRef(&a);
    list.AppendRef(&b);
    list.AppendRef(&cc);
    list.InsertAt(c.position, &x);
    EXPECT_EQ(Ids(list), c.expected) << c.name;
    EXPECT_EQ(list.Count(), 4) << c.name;
    V* last = nullptr;
    // Position -1 asks for the last value, which shows whether the tail was kept up to date.
    ASSERT_TRUE(list.GetAtTyped(-1, &last));
    EXPECT_EQ(last->id, c.expected.back()) << c.name;  // the tail follows inserts
  }
}

TEST(LinkedValueList, RemoveAndGetAt) {
  V a{1}, b{2}, c{3};
  TypedList<V> list;
  V* out = nullptr;
  EXPECT_FALSE(list.GetAtTyped(1, &out));
  EXPECT_EQ(list.AppendRef(&a), 1);
  list.AppendRef(&b);
  list.AppendRef(&a);
  list.AppendRef(&c);
  // The list holds 1, 2, 1, 3 here. Just the first match goes, leaving 2, 1, 3.
  list.RemoveRef(&a);
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 1, 3}));
  V absent{7};
  // Removing a value that is not in the list changes nothing.
  list.RemoveRef(&absent);
  EXPECT_EQ(list.Count(), 3);
  ASSERT_TRUE(list.GetAtTyped(-1, &out));
  EXPECT_EQ(out->id, 3);
  // Unlike InsertAt, reading rejects position 0 and positions past the end.
  EXPECT_FALSE(list.GetAtTyped(0, &out));
  EXPECT_FALSE(list.GetAtTyped(4, &out));
  ASSERT_TRUE(list.GetAtTyped(2, &out));
  EXPECT_EQ(out->id, 1);
  list.RemoveRef(&c);  // removing the tail, then appending, keeps the order
  list.AppendRef(&c);
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 1, 3}));
  list.RemoveAll();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(Ids(list).empty());
  // Appending after RemoveAll shows that both ends of the list were reset, not just the count.
  list.AppendRef(&b);
  EXPECT_EQ(Ids(list), (std::vector<int>{2}));
}

}  // namespace
}  // namespace orvanex
