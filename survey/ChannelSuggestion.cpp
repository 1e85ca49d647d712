/*
 * Turns the sixteen channel scores into one channel mask in three steps: collect the candidates,
 * rank them, then take them greedily from the front. The array index is the MIDI channel number
 * throughout, and nothing is kept between calls.
 */
#include "survey/ChannelSuggestion.h"

#include <algorithm>
#include <vector>

namespace orvanex {

std::uint16_t SuggestChannels(const std::array<ChannelScore, 16>& scores) {
  bool anyKept = false;
  for (const ChannelScore& s : scores) anyKept = anyKept || s.kept > 0;
  std::vector<int> candidates;
  for (int c = 0; c < 16; ++c) {
    if (anyKept ? scores[c].kept > 0 : scores[c].velmNotes > 0) candidates.push_back(c);
  }
  const auto percussion = std::find(candidates.begin(), candidates.end(), kPercussionChannel);
  // The find result is tested first, so size() - 1 counts the other candidates and cannot wrap
  // round on an empty list.
  if (percussion != candidates.end() && candidates.size() - 1 >= static_cast<std::size_t>(kMaxSuggested)) {
    candidates.erase(percussion);
  }
  std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
    if (scores[a].last != scores[b].last) return !scores[a].last;
    if (scores[a].kept != scores[b].kept) return scores[a].kept > scores[b].kept;
    return scores[a].velmNotes > scores[b].velmNotes;  // equal: the stable sort keeps the lower number first
  });
  std::uint16_t mask = 0;
  int taken = 0;
  for (const int c : candidates) {
    if (taken == kMaxSuggested) break;
    // A channel passed over here uses up none of the four places, so a lower-ranked one can still
    // get in.
    if ((scores[c].doubles & mask) != 0) continue;
    mask |= static_cast<std::uint16_t>(1u << c);
    ++taken;
  }
  return mask;
}

}  // namespace orvanex
