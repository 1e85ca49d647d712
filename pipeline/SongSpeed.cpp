/*
 * One pass over the unfiltered events finds the latest end tick among the kept channels' notes,
 * which is then turned into seconds by two independent routes.
 */
#include "pipeline/SongSpeed.h"

#include "midi/TempoMap.h"
#include "pipeline/ChannelMask.h"
#include "velm/TempoRate.h"
#include "velm/TimeMath.h"

namespace orvanex {

SongSpeed MeasureSongSpeed(const EventList& events, std::uint16_t mask, std::uint32_t tempo, std::uint16_t division,
                           std::uint16_t timeBaseMs) {
  bool kept[16];
  for (int c = 0; c < 16; ++c) kept[c] = VelmChannelOf(mask, c) >= 0;
  bool any = false;
  std::uint32_t lastEnd = 0;
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& e = *events.At(i);
    if ((e.ByteAt(0) & 0xF0) != 0x90 || !kept[e.ByteAt(0) & 0x0F]) continue;
    any = true;
    // A long note that starts early can outlast later ones, so the maximum is kept.
    if (e.EndTick() > lastEnd) lastEnd = e.EndTick();
  }
  SongSpeed speed;
  if (!any) return speed;
  const TimeScale scale = TimeScale::For(TempoRate(static_cast<std::uint16_t>(tempo)), division, timeBaseMs);
  speed.measured = true;
  speed.songEndSeconds = TempoMap(events, division).Micros(lastEnd) / 1e6;
  // The scaled tick counts units of timeBaseMs: 500 units of 4 ms give 500 * 4 / 1e3 = 2 seconds.
  speed.velmEndSeconds = static_cast<double>(scale.Scaled(lastEnd)) * timeBaseMs / 1e3;
  return speed;
}

}  // namespace orvanex
