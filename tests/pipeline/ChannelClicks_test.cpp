#include "pipeline/ChannelClicks.h"

#include <gtest/gtest.h>

#include "tests/support/EventListBuilder.h"

namespace orvanex {
namespace {

TEST(ClickChannels, RegularOneKeyNotes) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> ticks;
    bool oneKey;
    bool clicks;
  };
  std::vector<std::uint32_t> beats, swing, someLate;
  for (std::uint32_t i = 0; i < 16; ++i) {
    beats.push_back(480 * i);
    swing.push_back(480 * i + (i % 2) * 160);
    someLate.push_back(480 * i + (i == 5 ? 20 : 0));  // 4% off
  }
  const std::vector<Case> cases = {
      {"one click a beat", beats, true, true},
      {"a beat on several keys is a part", beats, false, false},
      {"swung notes are no metronome", swing, true, false},
      {"one click a little off the beat", someLate, true, true},
      {"seven clicks are too few", {0, 480, 960, 1440, 1920, 2400, 2880}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::OwnedEvents events;
    for (std::size_t i = 0; i < c.ticks.size(); ++i)
      events.Add(c.ticks[i], {0x9F, static_cast<std::uint8_t>(c.oneKey ? 76 : 60 + i % 5), 100}, c.ticks[i] + 30);
    EXPECT_EQ(ClickChannels(events.list), c.clicks ? 1u << 15 : 0u);
  }
}

}  // namespace
}  // namespace orvanex
