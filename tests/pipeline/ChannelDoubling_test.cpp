#include "pipeline/ChannelDoubling.h"

#include <gtest/gtest.h>

#include "tests/support/EventListBuilder.h"

namespace orvanex {
namespace {

// Division 480: the tolerance is 10 ticks. Each note: (channel, tick, key).
struct Note {
  int channel;
  std::uint32_t tick;
  int key;
};

TEST(ChannelDoubling, SameOnsetsAndPitchClassesInUnisonOrAtOctaves) {
  struct Case {
    const char* name;
    std::vector<Note> extra;  // besides channel 1's ten notes, keys 60 to 69 every 240 ticks
    std::uint16_t doubling;
    std::uint16_t pairsOf2;  // whom channel 2 doubles
  };
  auto line = [](int channel, int transpose, std::uint32_t late, int count) {
    std::vector<Note> notes;
    for (int i = 0; i < count; ++i) notes.push_back({channel, 240u * i + late, 60 + i + transpose});
    return notes;
  };
  const std::vector<Case> cases = {
      {"an octave down, a little late", line(1, -12, 8, 10), 1u << 1, 1u << 0},
      {"in unison", line(1, 0, 0, 10), 1u << 1, 1u << 0},
      {"a fifth up is no doubling", line(1, 7, 0, 10), 0, 0},
      {"too late", line(1, 12, 20, 10), 0, 0},
      {"fewer than eight notes double nothing", line(1, 12, 0, 7), 0, 0},
      {"the larger is the one doubled", line(1, 12, 0, 9), 1u << 1, 1u << 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::OwnedEvents events;
    std::vector<Note> notes = line(0, 0, 0, 10);
    notes.insert(notes.end(), c.extra.begin(), c.extra.end());
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.tick < b.tick; });
    for (const Note& n : notes)
      events.Add(n.tick, {static_cast<std::uint8_t>(0x90 | n.channel), static_cast<std::uint8_t>(n.key), 100},
                 n.tick + 200);
    EXPECT_EQ(DoublingChannels(events.list, 0xFFFF, 480), c.doubling);
    EXPECT_EQ(DoublingPairs(events.list, 0xFFFF, 480)[1], c.pairsOf2);
  }
}

}  // namespace
}  // namespace orvanex
