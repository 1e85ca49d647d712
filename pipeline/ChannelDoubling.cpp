#include "pipeline/ChannelDoubling.h"

#include <algorithm>
#include <array>
#include <vector>

#include "midi/MidiEvent.h"

namespace orvanex {

namespace {

constexpr int kPercussion = 9;

struct Onset {
  std::uint32_t tick;
  std::uint8_t pitchClass;
};

// How many of `b`'s onsets have one of `a` of the same pitch class within
// `tolerance` ticks (both lists by tick).
std::size_t Matched(const std::vector<Onset>& a, const std::vector<Onset>& b, std::uint32_t tolerance) {
  std::size_t matched = 0, from = 0;
  for (const Onset& o : b) {
    while (from < a.size() && a[from].tick + tolerance < o.tick) ++from;
    for (std::size_t i = from; i < a.size() && a[i].tick <= o.tick + tolerance; ++i) {
      if (a[i].pitchClass == o.pitchClass) {
        ++matched;
        break;
      }
    }
  }
  return matched;
}

}  // namespace

std::uint16_t DoublingChannels(const EventList& events, std::uint16_t channels, std::uint16_t division) {
  std::array<std::vector<Onset>, 16> onsets;
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& e = *events.At(i);
    if ((e.ByteAt(0) & 0xF0) != 0x90) continue;
    const int c = e.ByteAt(0) & 0x0F;
    if (c == kPercussion || ((channels >> c) & 1) == 0) continue;
    onsets[c].push_back({e.StartTick(), static_cast<std::uint8_t>(e.ByteAt(1) % 12)});
  }
  // 10 ms of a frame division: frames per second times ticks per frame / 100.
  const std::uint32_t tolerance =
      (division & 0x8000) != 0 ? static_cast<std::uint32_t>(-static_cast<std::int8_t>(division >> 8)) * (division & 0xFFu) / 100u
                               : division / 48u;
  std::uint16_t doubling = 0;
  for (int b = 0; b < 16; ++b) {
    if (onsets[b].size() < kDoublingMinNotes) continue;
    for (int a = 0; a < 16; ++a) {
      if (a == b || ((doubling >> a) & 1) != 0) continue;
      // The one doubled is the larger, of equals the lower channel.
      if (onsets[a].size() < onsets[b].size() || (onsets[a].size() == onsets[b].size() && a > b)) continue;
      if (static_cast<double>(Matched(onsets[a], onsets[b], tolerance)) >= kDoublingShare * onsets[b].size()) {
        doubling |= static_cast<std::uint16_t>(1u << b);
        break;
      }
    }
  }
  return doubling;
}

}  // namespace orvanex
