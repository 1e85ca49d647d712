/*
 * Checks which rate byte ArrangedRate picks for a span of time, by turning each table row into Set
 * Tempo events, building a TempoMap from them and comparing the result.
 */
#include "arrange/ArrangedTempo.h"

#include <gtest/gtest.h>

#include "tests/support/EventListBuilder.h"

namespace orvanex {
namespace {

// Division 480; tempos in microseconds per quarter note, their rate bytes:
// 500000 (120 bpm) 0x11, 240000 (250 bpm) 0x08, 400000 (150 bpm) 0x0E.
TEST(ArrangedRate, TakesTheTempoThatLastsLongestBetweenTheNotes) {
  struct Case {
    const char* name;
    // With the top bit set it counts frames: 0xE728 is 25 frames of 40 ticks, so Set Tempo has no
    // say.
    std::uint16_t division;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> tempos;
    double from, to;  // microseconds
    std::uint8_t rate;
  };
  // Tick 7680 is 16 quarter notes, 8 s at 500000; from 7.5 s to 10 s, 240000 therefore leads by 2
  // s to 0.5 s.
  const std::vector<Case> cases = {
      {"no Set Tempo", 480, {}, 0, 1e7, 0x11},
      {"one tempo", 480, {{0, 240000}}, 0, 1e7, 0x08},
      {"120 for 2 s, then 250 for 8 s", 480, {{0, 500000}, {1920, 240000}}, 0, 1e7, 0x08},
      {"120 for 8 s, then 250 for 2 s", 480, {{0, 500000}, {7680, 240000}}, 0, 1e7, 0x11},
      {"only the span of the notes counts", 480, {{0, 500000}, {7680, 240000}}, 7.5e6, 1e7, 0x08},
      {"a tie goes to the faster", 480, {{0, 400000}, {4800, 500000}}, 0, 8e6, 0x0E},
      {"5000 bpm (rate byte 0xFF) is not taken", 480, {{0, 12000}, {48000, 500000}}, 0, 1.2e6, 0x11},
      {"frames", 0xE728, {{0, 240000}}, 0, 1e7, 0x11},
      {"no notes", 480, {{0, 240000}}, 0, 0, 0x11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::OwnedEvents events;
    // The tempo goes in high byte first: 500000 is 07 A1 20.
    for (const auto& [tick, t] : c.tempos)
      events.Add(tick, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(t >> 16), static_cast<std::uint8_t>(t >> 8),
                        static_cast<std::uint8_t>(t)});
    EXPECT_EQ(ArrangedRate(TempoMap(events.list, c.division), c.from, c.to), c.rate);
  }
}

}  // namespace
}  // namespace orvanex
