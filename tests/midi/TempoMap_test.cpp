#include "midi/TempoMap.h"

#include <gtest/gtest.h>

#include "tests/support/EventListBuilder.h"

namespace orvanex {
namespace {

// Set Tempo: FF 51 03 and 24 bits of microseconds per quarter note.
TEST(TempoMap, AddsUpEverySegmentOfTheSong) {
  test::OwnedEvents events;
  events
      .Add(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})  // 500000: 120 bpm
      .Add(480, {0x90, 0x3C, 0x64}, 960)
      .Add(960, {0xFF, 0x51, 0x03, 0x03, 0xA9, 0x80})    // 240000: 250 bpm
      .Add(960, {0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40})    // 1000000, later at the same tick: wins
      .Add(1440, {0xFF, 0x51, 0x02, 0x01, 0x00})         // too short: passed over
      .Add(1920, {0xFF, 0x51, 0x03, 0x00, 0x00, 0x00});  // 0 us: passed over
  const TempoMap map(events.list, 480);
  struct Case {
    std::uint32_t tick;
    double micros;
  };
  for (const Case& c : {Case{0, 0}, Case{480, 500000}, Case{960, 1000000}, Case{1440, 2000000}, Case{2400, 4000000}}) {
    EXPECT_DOUBLE_EQ(map.Micros(c.tick), c.micros) << c.tick;
  }
  EXPECT_EQ(map.Segments().size(), 2u);
  EXPECT_FALSE(map.FrameDivision());
}

TEST(TempoMap, WithoutSetTempoAQuarterNoteLastsHalfASecond) {
  test::OwnedEvents events;
  EXPECT_DOUBLE_EQ(TempoMap(events.list, 96).Micros(960), 5000000);
}

// High byte: minus the frames per second; low byte: ticks per frame. Set
// Tempo does not count.
TEST(TempoMap, AFrameDivisionGivesEveryTickOneLength) {
  test::OwnedEvents events;
  events.Add(0, {0xFF, 0x51, 0x03, 0x03, 0xA9, 0x80});
  struct Case {
    std::uint16_t division;
    double microsPer1000Ticks;
  };
  for (const Case& c : {Case{0xE728, 1000000}, Case{0xE750, 500000}, Case{0xE350, 1000000 * 1001.0 / 30000 / 80 * 1000},
                        Case{0xE264, 333333.333333}}) {
    const TempoMap map(events.list, c.division);
    EXPECT_TRUE(map.FrameDivision());
    EXPECT_NEAR(map.Micros(1000), c.microsPer1000Ticks, 1e-3) << c.division;
  }
}

}  // namespace
}  // namespace orvanex
