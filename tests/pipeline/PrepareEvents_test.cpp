#include "pipeline/PrepareEvents.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "tests/support/EventListBuilder.h"
#include "tests/support/HexBytes.h"
#include "velm/VoiceTableData.h"

namespace orvanex {
namespace {

using test::Describe;
using test::Hex;
using test::OwnedEvents;

class PrepareEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::uint8_t> copy(kVoiceTable, kVoiceTable + kVoiceTableSize);
    ByteBuffer view;
    view.Wrap(copy.data(), static_cast<std::int32_t>(copy.size()), false);
    LoadVoiceLibrary(library_, view);
  }
  void Prepare() { PrepareEvents(setup_, events_.list, library_, library_); }
  // The 56 bytes before the voice slots.
  std::string Channels() const { return Hex(&setup_, 56); }
  std::string Slot(int i) const { return Hex(&setup_.slots[i], sizeof setup_.slots[i]); }

  VoiceLibrary library_;
  OwnedEvents events_;
  SetupRecord setup_{};
};

TEST(SortEvents, OneTickOrdersByStatusClassHighestFirst) {
  OwnedEvents events;
  events.Add(480, {0x90, 0x3C, 0x64}, 960)
      .Add(480, {0xB0, 0x07, 0x64})
      .Add(480, {0xC0, 0x05})
      .Add(480, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})
      .Add(480, {0x00}, 0, StartPoint);
  SortEvents(events.list);
  // meta event, program change, control change, note-on, start point
  EXPECT_EQ(Describe(events.list), "480:FF 51 03 07 A1 20 | 480:C0 05 | 480:B0 07 64 | 480:90 3C 64-960 | 480:00#8");
}

TEST(SortEvents, TickFirstThenEveryClassThenListOrder) {
  OwnedEvents events;
  events.Add(5, {0x00}, 0, StopPoint)
      .Add(5, {0x91, 0x40, 0x01}, 9)
      .Add(5, {0xA0, 0x40, 0x01})
      .Add(5, {0xFF, 0x01, 0x01, 'a'})  // meta and system exclusive share class F:
      .Add(5, {0xD0, 0x10})
      .Add(5, {0xF0, 0x01, 0xF7})  // they keep their list order
      .Add(5, {0xE0, 0x00, 0x40})
      .Add(5, {0x90, 0x3C, 0x01}, 9)  // two note-ons: list order
      .Add(3, {0xC1, 0x02})
      .Add(5, {0xB0, 0x01, 0x02})
      .Add(5, {0xC0, 0x03});
  SortEvents(events.list);
  EXPECT_EQ(Describe(events.list),
            "3:C1 02 | 5:FF 01 01 61 | 5:F0 01 F7 | 5:E0 00 40 | 5:D0 10 | 5:C0 03 | 5:B0 01 02 | "
            "5:A0 40 01 | 5:91 40 01-9 | 5:90 3C 01-9 | 5:00#9");
}

TEST(SortEvents, StableOnManyEqualKeys) {
  // 3000 note-ons over 7 ticks, keys telling their list position: within a
  // tick the keys must stay ascending.
  OwnedEvents events;
  for (int i = 0; i < 3000; ++i)
    events.Add(static_cast<std::uint32_t>((i * 5) % 7), {0x90, static_cast<std::uint8_t>(i / 24), 0x40}, 9999);
  SortEvents(events.list);
  for (std::int32_t i = 1; i < events.list.Count(); ++i) {
    const MidiEvent& a = *events.list.At(i - 1);
    const MidiEvent& b = *events.list.At(i);
    ASSERT_LE(a.StartTick(), b.StartTick());
    if (a.StartTick() == b.StartTick()) {
      ASSERT_LE(a.ByteAt(1), b.ByteAt(1)) << i;
    }
  }
}

// A list already in tick order (as the reader makes it), with runs of one
// tick both short and long (a long run is sorted apart from the short
// ones): each class in list order, the classes highest first.
TEST(SortEvents, TicksInOrderShortAndLongRuns) {
  OwnedEvents events;
  const std::uint8_t statuses[] = {0x90, 0xB0, 0xFF, 0xC0, 0x80, 0xE0};
  for (int i = 0; i < 40; ++i) events.Add(0, {statuses[i % 6], static_cast<std::uint8_t>(i), 0x01});
  for (int i = 0; i < 5; ++i) events.Add(7, {statuses[(i * 5) % 6], static_cast<std::uint8_t>(i), 0x01});
  SortEvents(events.list);
  ASSERT_EQ(events.list.Count(), 45);
  for (int i = 0; i < 40; ++i) {
    const MidiEvent& e = *events.list.At(i);
    ASSERT_EQ(e.StartTick(), 0u);
    if (i > 0) {
      const MidiEvent& d = *events.list.At(i - 1);
      ASSERT_GE(d.ByteAt(0) >> 4, e.ByteAt(0) >> 4) << i;
      if (d.ByteAt(0) >> 4 == e.ByteAt(0) >> 4) {
        ASSERT_LT(d.ByteAt(1), e.ByteAt(1)) << i;
      }
    }
  }
  std::string rest;
  for (int i = 40; i < 45; ++i) rest += test::Hex(events.list.At(i)->Bytes(), 2) + " ";
  // statuses by index 0..4: 90, E0, 80, C0, FF
  EXPECT_EQ(rest, "FF 04 E0 01 C0 03 90 00 80 02 ");
}

// Runs of one tick are put in order as they come; a lower tick further on
// (the start point that CompleteMarks appends at 0) sends the list to the
// stable sort of the whole: the same list as that sort of the original one.
TEST(SortEvents, ALowerTickAfterSortedRunsGivesTheWholeStableSort) {
  const std::uint8_t statuses[] = {0x90, 0xB0, 0xFF, 0xC0, 0x80, 0xE0, 0x00};
  for (const std::uint32_t lowTick : {0u, 3u, 7u}) {
    OwnedEvents events;
    std::vector<const MidiEvent*> expected;
    for (int i = 0; i < 40; ++i) events.Add(3, {statuses[i % 6], static_cast<std::uint8_t>(i), 0x01});  // a long run
    for (int i = 0; i < 9; ++i) events.Add(7 + i / 3, {statuses[(i * 5) % 7], static_cast<std::uint8_t>(i), 0x01});
    events.Add(lowTick, {0x00}, 0, StartPoint);
    events.Add(8, {0xC1, 0x09});
    for (std::int32_t i = 0; i < events.list.Count(); ++i) expected.push_back(events.list.At(i));
    std::stable_sort(expected.begin(), expected.end(), [](const MidiEvent* a, const MidiEvent* b) {
      if (a->StartTick() != b->StartTick()) return a->StartTick() < b->StartTick();
      return (a->ByteAt(0) >> 4) > (b->ByteAt(0) >> 4);
    });
    SortEvents(events.list);
    ASSERT_EQ(events.list.Count(), static_cast<std::int32_t>(expected.size()));
    for (std::int32_t i = 0; i < events.list.Count(); ++i)
      EXPECT_EQ(events.list.At(i), expected[static_cast<std::size_t>(i)]) << lowTick << " " << i;
  }
}

TEST(ScanInitialControls, ReadsUpToTheFirstNoteOnLaterValuesWin) {
  OwnedEvents events;
  events
      .Add(0, {0xB5, 0x00, 0x02})     // channel 5 bank 2 ...
      .Add(0, {0xB5, 0x00, 0x04})     // ... then 4
      .Add(0, {0xB5, 0x07, 0x30})     // volume 0x30
      .Add(0, {0xB5, 0x0A, 0x11})     // pan: ignored
      .Add(0, {0xC5, 0x20})           // program 0x20
      .Add(0, {0xD5, 0x55})           // channel pressure: ignored
      .Add(5, {0x95, 0x3C, 0x40}, 6)  // first note-on: the scan stops here
      .Add(7, {0xC5, 0x21})
      .Add(7, {0xB9, 0x07, 0x01});
  SetupRecord setup{};
  ScanInitialControls(setup, events.list);
  // bank: 255 but channel 5 = 04; program: 255 but channel 5 = 20;
  // volume: 127 but channel 5 = 30.
  EXPECT_EQ(Hex(setup.bank, 48),
            "FF FF FF FF FF 04 FF FF FF FF FF FF FF FF FF FF "
            "FF FF FF FF FF 20 FF FF FF FF FF FF FF FF FF FF "
            "7F 7F 7F 7F 7F 30 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F");
}

TEST_F(PrepareEventsTest, InitialBanksProgramsAndVolumes) {
  events_
      .Add(0, {0xB0, 0x00, 0x01})  // channel 0: bank select 1 ...
      .Add(0, {0xC0, 0x05})        // ... and program 5
      .Add(0, {0xC1, 0xFF})        // channel 1: a program above 127
      .Add(0, {0xB6, 0x07, 0x64})  // channel 6: volume only
      .Add(0, {0xB7, 0x00, 0x03})  // channel 7: bank only
      .Add(10, {0x90, 0x3C, 0x64}, 20);
  Prepare();
  // bank:    channels 0-3 forced to 0; channel 7 keeps 3; others 255.
  // program: channel 0 = 5; channel 1 above 127 -> 0; channels 2, 3 without
  //          a program -> 0; channels 4-15 keep 255.
  // volume:  127, but channel 6 = 0x64.
  // bytes 48-55: 255.
  EXPECT_EQ(Channels(),
            "00 00 00 00 FF FF FF 03 FF FF FF FF FF FF FF FF "
            "05 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF "
            "7F 7F 7F 7F 7F 7F 64 7F 7F 7F 7F 7F 7F 7F 7F 7F "
            "FF FF FF FF FF FF FF FF");
  // Programs 5 and 0 fill slots 0 and 1 (record: slot, bank, program, window
  // flags, twelve voice bytes of the table row).
  EXPECT_EQ(Slot(0), "00 00 05 61 F1 7B 8D 67 21 57 88 00 00 71 72 00");
  EXPECT_EQ(Slot(1), "01 00 00 F1 21 7B 8C A0 31 57 8C 00 00 11 22 44");
  // Both program changes name programs now held by slots: deleted.
  EXPECT_EQ(Describe(events_.list), "0:B0 00 01 | 0:B6 07 64 | 0:B7 00 03 | 10:90 3C 64-20");
}

TEST_F(PrepareEventsTest, VoiceSlotsAndTheProgramChangeFilter) {
  events_
      .Add(10, {0x90, 0x3C, 0x64}, 100)  // first note, listed before the controls
      .Add(0, {0xC0, 0x00})
      .Add(0, {0xC1, 0x00})
      .Add(0, {0xC2, 0x18})
      .Add(0, {0xC3, 0x21})
      .Add(20, {0xC1, 0x18})  // 24: held by slot 1, deleted
      .Add(20, {0xC2, 0x28})  // 40: new, takes slot 3, stays
      .Add(30, {0xC3, 0x28})  // 40 again: deleted
      .Add(20, {0xB1, 0x07, 0x10});
  Prepare();
  // Channels 0-3 start with programs 0, 0, 24, 33: equal programs share a
  // slot, so slots 0, 1, 2 hold 0, 24 (0x18), 33 (0x21); then 40 (0x28).
  // Voice bytes and flags from the table rows of programs 0, 24, 33 and 40.
  EXPECT_EQ(Slot(0), "00 00 00 F1 21 7B 8C A0 31 57 8C 00 00 11 22 44");
  EXPECT_EQ(Slot(1), "01 00 18 71 41 DB E5 7E 32 DB F0 00 10 21 42 00");
  EXPECT_EQ(Slot(2), "02 00 21 F0 0A D3 C9 65 1A 97 F8 00 00 11 22 44");
  EXPECT_EQ(Slot(3), "03 00 28 F2 5A FF C4 CC 4A E6 84 00 00 11 22 44");
  for (int i = 4; i < 8; ++i)  // unused: slot number, then bank and program 255
    EXPECT_EQ(Hex(&setup_.slots[i], 3), "0" + std::to_string(i) + " FF FF");
  EXPECT_EQ(Describe(events_.list), "10:90 3C 64-100 | 20:C2 28 | 20:B1 07 10");
}

TEST_F(PrepareEventsTest, NinthProgramFindsNoSlot) {
  events_.Add(0, {0xC0, 0x01}).Add(0, {0xC1, 0x02}).Add(0, {0xC2, 0x03}).Add(0, {0xC3, 0x04});
  events_.Add(1, {0x90, 0x3C, 0x64}, 2);
  for (std::uint8_t p = 5; p <= 9; ++p) events_.Add(p, {0xC0, p});
  events_.Add(10, {0xC1, 0x05});  // already in slot 4
  Prepare();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(setup_.slots[i].program, i + 1) << i;
  // 5 to 8 take slots 4 to 7; 9 finds all eight full and is deleted.
  EXPECT_EQ(Describe(events_.list), "1:90 3C 64-2 | 5:C0 05 | 6:C0 06 | 7:C0 07 | 8:C0 08");
}

// What the channels play once the slots are filled: a deleted change is
// named where a note after it plays another program than the MIDI data ask
// for, once, with the program the channel goes on with; a change deleted
// without effect (the program already plays, or the next change asks for
// what plays) is not named.
TEST_F(PrepareEventsTest, ProgramsPlayedNameTheChangesThatAreLost) {
  struct Dropped {
    int channel;
    std::uint32_t tick;
    int asked, plays;
    bool operator==(const Dropped&) const = default;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> events;
    std::array<int, 4> atFirstNote;
    std::vector<Dropped> dropped;
  };
  const Case cases[] = {
      {"a program a slot holds, and one that found a slot",
       {{0, {0xC0, 0x00}},
        {0, {0xC1, 0x00}},
        {0, {0xC2, 0x18}},
        {0, {0xC3, 0x21}},
        {10, {0x90, 0x3C, 0x64}},
        {20, {0xC1, 0x18}},
        {20, {0xC2, 0x28}},
        {25, {0x91, 0x3C, 0x64}},
        {26, {0x91, 0x3E, 0x64}},
        {30, {0xC3, 0x28}},
        {40, {0x93, 0x3C, 0x64}},
        {41, {0x92, 0x3C, 0x64}}},
       {0, 0, 40, 33},
       {{1, 20, 24, 0}, {3, 30, 40, 33}}},
      {"no slot free, and back to a program a slot holds",
       {{0, {0xC0, 0x01}},
        {0, {0xC1, 0x02}},
        {0, {0xC2, 0x03}},
        {0, {0xC3, 0x04}},
        {1, {0x90, 0x3C, 0x64}},
        {5, {0xC0, 0x05}},
        {6, {0xC0, 0x06}},
        {7, {0xC0, 0x07}},
        {8, {0xC0, 0x08}},
        {9, {0xC0, 0x09}},
        {9, {0x90, 0x3C, 0x64}},
        {10, {0xC0, 0x01}},
        {11, {0x90, 0x3C, 0x64}},
        {12, {0xC1, 0x02}},
        {13, {0x91, 0x3C, 0x64}}},
       {1, 2, -1, -1},
       {{0, 9, 9, 8}, {0, 10, 1, 8}}},
      {"a change before the channel's first note, after another's",
       {{0, {0xC1, 0x05}},
        {0, {0x90, 0x3C, 0x64}},
        {5, {0xC0, 0x05}},
        {6, {0xC2, 0x05}},
        {7, {0x92, 0x3C, 0x64}},
        {8, {0xC5, 0x07}},
        {8, {0x90, 0x3C, 0x64}}},
       {0, -1, 0, -1},
       {{2, 6, 5, 0}, {0, 5, 5, 0}}},
      {"a dropped change that the next one overrides at once",
       {{0, {0xC1, 0x42}}, {0, {0xC0, 0x42}}, {0, {0xC0, 0x1A}}, {1, {0x90, 0x3C, 0x64}}, {1, {0x91, 0x3C, 0x64}}},
       {26, 66, -1, -1},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedEvents events;
    for (const auto& [tick, bytes] : c.events) {
      const bool note = (bytes[0] & 0xF0) == 0x90;
      events.Add(tick, bytes, note ? tick + 100 : 0);
    }
    SetupRecord setup{};
    ProgramsPlayed played;
    PrepareEvents(setup, events.list, library_, library_, &played);
    EXPECT_EQ(played.atFirstNote, c.atFirstNote);
    std::vector<Dropped> dropped;
    for (const ProgramsPlayed::Dropped& d : played.dropped) dropped.push_back({d.channel, d.tick, d.asked, d.plays});
    EXPECT_EQ(dropped, c.dropped);
  }
}

TEST_F(PrepareEventsTest, ProgramChangeTo255IsAlwaysDeleted) {
  // 255 marks a free slot, so a free slot already "holds" it.
  events_.Add(0, {0x90, 0x3C, 0x64}, 2).Add(5, {0xC4, 0xFF}).Add(6, {0xC5, 0x80});
  Prepare();
  // 128 is a program no slot holds: it takes slot 1 and the voice of entry 0.
  EXPECT_EQ(Slot(1), "01 00 80 F1 21 7B 8C A0 31 57 8C 00 00 11 22 44");
  EXPECT_EQ(Describe(events_.list), "0:90 3C 64-2 | 6:C5 80");
}

}  // namespace
}  // namespace orvanex
