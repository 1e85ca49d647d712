/*
 * Gathers the note-on ticks of each channel in one pass, then judges the channel by the gaps
 * between them. The list must be in tick order, since the gaps are unsigned differences.
 */
#include "pipeline/ChannelClicks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "midi/MidiEvent.h"

namespace orvanex {

std::uint16_t ClickChannels(const EventList& events) {
  std::array<std::vector<std::uint32_t>, 16> onsets;
  std::array<int, 16> key;
  key.fill(-1);
  std::uint16_t manyKeys = 0;
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& e = *events.At(i);
    if ((e.ByteAt(0) & 0xF0) != 0x90) continue;
    const int c = e.ByteAt(0) & 0x0F;
    if (key[c] < 0) key[c] = e.ByteAt(1);
    if (key[c] != e.ByteAt(1)) manyKeys |= static_cast<std::uint16_t>(1u << c);
    onsets[c].push_back(e.StartTick());
  }
  std::uint16_t clicks = 0;
  for (int c = 0; c < 16; ++c) {
    if (((manyKeys >> c) & 1) != 0 || onsets[c].size() < kClickMinNotes) continue;
    std::vector<std::uint32_t> gaps;
    for (std::size_t i = 1; i < onsets[c].size(); ++i) gaps.push_back(onsets[c][i] - onsets[c][i - 1]);
    std::vector<std::uint32_t> sorted = gaps;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    // For an even number of gaps this is the upper of the two middle ones.
    const double middle = sorted[sorted.size() / 2];
    // A middle gap of 0 means mostly chords or repeats at one tick.
    if (middle <= 0) continue;
    std::size_t regular = 0;
    for (const std::uint32_t gap : gaps) regular += std::abs(gap - middle) <= 0.05 * middle ? 1 : 0;
    // Eight notes give 7 gaps and a limit of 6.3, so all 7 must be regular.
    if (static_cast<double>(regular) >= 0.9 * static_cast<double>(gaps.size()))
      clicks |= static_cast<std::uint16_t>(1u << c);
  }
  return clicks;
}

}  // namespace orvanex
