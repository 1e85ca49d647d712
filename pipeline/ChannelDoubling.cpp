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

// Whether at least `needed` of `b`'s onsets have one of `a` of the same
// pitch class within `tolerance` ticks (both lists by tick). It stops as
// soon as the onsets left cannot reach `needed`.
bool Matched(const std::vector<Onset>& a, const std::vector<Onset>& b, std::uint32_t tolerance, double needed) {
  std::size_t matched = 0, from = 0, left = b.size();
  for (const Onset& o : b) {
    if (static_cast<double>(matched + left) < needed) return false;
    --left;
    while (from < a.size() && a[from].tick + tolerance < o.tick) ++from;
    for (std::size_t i = from; i < a.size() && a[i].tick <= o.tick + tolerance; ++i) {
      if (a[i].pitchClass == o.pitchClass) {
        ++matched;
        break;
      }
    }
  }
  return static_cast<double>(matched) >= needed;
}

}  // namespace

namespace {

std::array<std::vector<Onset>, 16> OnsetsOf(const EventList& events, std::uint16_t channels) {
  std::array<std::vector<Onset>, 16> onsets;
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& e = *events.At(i);
    if ((e.ByteAt(0) & 0xF0) != 0x90) continue;
    const int c = e.ByteAt(0) & 0x0F;
    if (c == kPercussion || ((channels >> c) & 1) == 0) continue;
    onsets[c].push_back({e.StartTick(), static_cast<std::uint8_t>(e.ByteAt(1) % 12)});
  }
  return onsets;
}

// 10 ms in ticks: a 48th of a quarter note, or for a frame division frames
// per second times ticks per frame / 100.
std::uint32_t Tolerance(std::uint16_t division) {
  if ((division & 0x8000) == 0) return division / 48u;
  return static_cast<std::uint32_t>(-static_cast<std::int8_t>(division >> 8)) * (division & 0xFFu) / 100u;
}

bool Doubles(const std::array<std::vector<Onset>, 16>& onsets, int b, int a, std::uint32_t tolerance) {
  return onsets[b].size() >= kDoublingMinNotes && !onsets[a].empty() &&
         Matched(onsets[a], onsets[b], tolerance, kDoublingShare * static_cast<double>(onsets[b].size()));
}

}  // namespace

std::array<std::uint16_t, 16> DoublingPairs(const EventList& events, std::uint16_t channels, std::uint16_t division) {
  const auto onsets = OnsetsOf(events, channels);
  const std::uint32_t tolerance = Tolerance(division);
  std::array<std::uint16_t, 16> pairs{};
  for (int b = 0; b < 16; ++b)
    for (int a = 0; a < 16; ++a)
      if (a != b && Doubles(onsets, b, a, tolerance)) pairs[b] |= static_cast<std::uint16_t>(1u << a);
  return pairs;
}

std::uint16_t DoublingChannels(const EventList& events, std::uint16_t channels, std::uint16_t division) {
  const auto onsets = OnsetsOf(events, channels);
  const std::uint32_t tolerance = Tolerance(division);
  std::uint16_t doubling = 0;
  for (int b = 0; b < 16; ++b) {
    for (int a = 0; a < 16; ++a) {
      if (a == b || ((doubling >> a) & 1) != 0) continue;
      // The one doubled is the larger, of equals the lower channel.
      if (onsets[a].size() < onsets[b].size() || (onsets[a].size() == onsets[b].size() && a > b)) continue;
      if (Doubles(onsets, b, a, tolerance)) {
        doubling |= static_cast<std::uint16_t>(1u << b);
        break;
      }
    }
  }
  return doubling;
}

}  // namespace orvanex
