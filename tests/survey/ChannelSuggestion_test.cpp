#include "survey/ChannelSuggestion.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace orvanex {
namespace {

std::uint16_t Channels(std::initializer_list<int> shown) {
  std::uint16_t mask = 0;
  for (int c : shown) mask |= static_cast<std::uint16_t>(1u << (c - 1));
  return mask;
}

// Scores by channel as the user counts them (1 to 16): {channel, kept, VELM
// notes, ranked last (sound effects, clicks), the channels it doubles}.
struct Given {
  int channel;
  std::uint32_t kept;
  std::uint32_t velmNotes;
  bool last = false;
  std::initializer_list<int> doubles = {};
};

std::array<ChannelScore, 16> Scores(std::initializer_list<Given> given) {
  std::array<ChannelScore, 16> scores{};
  for (const Given& g : given) scores[g.channel - 1] = {g.kept, g.velmNotes, g.last, Channels(g.doubles)};
  return scores;
}

TEST(SuggestChannels, TheRuleAsATable) {
  struct Case {
    const char* name;
    std::array<ChannelScore, 16> scores;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {"nothing anywhere", Scores({}), 0},
      {"the four with the most kept notes",
       Scores({{1, 10, 10}, {2, 50, 60}, {3, 5, 5}, {5, 40, 40}, {9, 30, 90}, {16, 20, 20}}), Channels({2, 5, 9, 16})},
      {"fewer than four candidates", Scores({{3, 1, 1}, {12, 7, 9}}), Channels({3, 12})},
      {"equal kept: more VELM notes first", Scores({{1, 10, 10}, {2, 10, 30}, {3, 10, 20}, {4, 10, 11}, {5, 10, 12}}),
       Channels({2, 3, 4, 5})},
      {"equal kept and VELM notes: lower number first",
       Scores({{16, 10, 10}, {8, 10, 10}, {4, 10, 10}, {2, 10, 10}, {1, 10, 10}}), Channels({1, 2, 4, 8})},
      {"percussion with four other candidates stays out",
       Scores({{10, 500, 500}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}}), Channels({1, 2, 3, 4})},
      {"percussion with three other candidates comes in", Scores({{10, 500, 500}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}}),
       Channels({1, 2, 3, 10})},
      {"percussion alone", Scores({{10, 3, 4}}), Channels({10})},
      // Channels whose notes all lie outside the windows count only when no
      // channel has a kept note; a channel with VELM notes but none kept
      // does not fill up a choice of channels that do.
      {"none kept anywhere: by VELM notes", Scores({{2, 0, 5}, {7, 0, 9}}), Channels({7, 2})},
      {"kept notes beat notes left out", Scores({{2, 0, 500}, {7, 1, 1}}), Channels({7})},
      {"percussion counted among the fallback candidates",
       Scores({{10, 0, 50}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}}), Channels({1, 2, 3, 4})},
      // What the song analysis knows.
      {"a channel doubling a higher-ranked one is passed over",
       Scores({{1, 90, 90}, {2, 80, 80, false, {1}}, {3, 20, 20}, {4, 10, 10}, {5, 5, 5}}), Channels({1, 3, 4, 5})},
      {"a doubling of a channel not taken is taken",
       Scores({{1, 5, 5}, {2, 80, 80, false, {1}}, {3, 20, 20}, {4, 10, 10}, {5, 9, 9}}), Channels({2, 3, 4, 5})},
      {"sound effects rank last", Scores({{1, 500, 500, true}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {5, 1, 1}}),
       Channels({2, 3, 4, 5})},
      {"a metronome ranks last but still fills a choice", Scores({{16, 900, 900, true}, {2, 1, 1}, {3, 1, 1}}),
       Channels({2, 3, 16})},
  };
  for (const Case& c : cases) EXPECT_EQ(SuggestChannels(c.scores), c.expected) << c.name;
}

}  // namespace
}  // namespace orvanex
