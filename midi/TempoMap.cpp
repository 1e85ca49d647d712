#include "midi/TempoMap.h"

#include <algorithm>

#include "midi/EventList.h"
#include "midi/MidiEvent.h"

namespace orvanex {

namespace {

constexpr std::uint32_t kDefaultTempoMicros = 500000;  // 120 beats per minute

bool IsSetTempo(const MidiEvent& e) { return e.ByteCount() >= 6 && e.ByteAt(0) == 0xFF && e.ByteAt(1) == 0x51; }

// FF 51 len tttttt: the three bytes after the length (a length of one byte,
// as every Set Tempo of fewer than 128 data bytes has). 0: none.
std::uint32_t TempoOf(const MidiEvent& e) {
  if (e.ByteAt(2) < 3 || e.ByteAt(2) >= 0x80) return 0;
  return (std::uint32_t{e.ByteAt(3)} << 16) | (std::uint32_t{e.ByteAt(4)} << 8) | e.ByteAt(5);
}

}  // namespace

TempoMap::TempoMap(const EventList& events, std::uint16_t division) {
  if ((division & 0x8000) != 0) {
    frameDivision_ = true;
    const int frames = -static_cast<std::int8_t>(division >> 8);
    const double perSecond = frames == 29 ? 30000.0 / 1001.0 : frames;
    const int ticksPerFrame = std::max(1, division & 0xFF);
    segments_.push_back({0, 0, 1e6 / (perSecond * ticksPerFrame), 0});
    return;
  }
  const double ticksPerQuarter = std::max<std::uint16_t>(division, 1);
  segments_.push_back({0, 0, kDefaultTempoMicros / ticksPerQuarter, kDefaultTempoMicros});
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& e = *events.At(i);
    if (!IsSetTempo(e)) continue;
    const std::uint32_t tempo = TempoOf(e);
    if (tempo == 0) continue;
    Segment& last = segments_.back();
    const Segment next{e.StartTick(), last.micros + (e.StartTick() - last.tick) * last.microsPerTick,
                       tempo / ticksPerQuarter, tempo};
    if (next.tick == last.tick) last = next;  // the later of one tick wins
    else segments_.push_back(next);
  }
}

double TempoMap::Micros(std::uint32_t tick) const {
  // The last segment starting at or before the tick.
  const auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                      [](std::uint32_t t, const Segment& s) { return t < s.tick; });
  const Segment& s = *(after - 1);
  return s.micros + static_cast<double>(tick - s.tick) * s.microsPerTick;
}

}  // namespace orvanex
