#pragma once

#include <array>
#include <cstdint>

#include "velm/SequenceDataStream.h"
#include "velm/TimeMath.h"

namespace orvanex {

// The largest value one duration (or gate) can hold: two bytes, 0xFF 0x7F.
inline constexpr std::int64_t kMaxDuration = 16511;

// The current octave of each of the four channels, -4 to 4 (further up only
// for keys past 127), all 0 at the start of a sequence.
using ChannelOctaves = std::array<std::int32_t, 4>;

// Writes a duration: 0-127 in one byte; 128-16511 in two, (v - 128) / 128
// with bit 7 set, then (v - 128) % 128. A longer value becomes a chain of
// FF 7F FF 00 (16511 units, then a no-operation event) before the rest. A
// negative value, which only ticks past the signed 32-bit range can make,
// is written as 0 so that the stream stays readable.
void WriteLongDuration(SequenceDataStream& stream, std::int64_t value);  // any value
inline void WriteDuration(SequenceDataStream& stream, std::int64_t value) {
  if (value >= 0 && value < 128) stream.Put(static_cast<std::uint8_t>(value));  // most durations and gates
  else WriteLongDuration(stream, value);
}

// The octave whose window holds key k: -4 for key 0, -3 for 1-12, -2 for
// 13-24, -1 for 25-36, 0 for 37-84, and above that one more per 12 keys.
[[nodiscard]] std::int32_t OctaveOf(std::uint32_t key);

// Writes one note event: an octave shift first when the key lies outside
// the channel's window (00, channel * 64 + 0x32, the octave in sign and
// magnitude, then duration 00 for the note), then the note byte
// channel * 64 + octave index * 16 + note (1-12, C written as 12) and the
// gate. The caller keeps the gate within kMaxDuration.
void WriteNote(SequenceDataStream& stream, std::uint32_t channel, std::uint32_t key, std::int64_t gate,
               ChannelOctaves& octaves);

// The longest part of a note that one gate holds: round(16511 / f) ticks,
// shortened while its gate S(Q) - S(0) would pass 16511 (where a tick spans
// more than one unit), so that no gate ever needs the chained form of a
// duration. `gateRounded` is round(Q * f), which a continuation's start is
// compared with.
struct FullNotePart {
  std::int64_t ticks = 0;        // Q
  std::int64_t gate = 0;         // S(Q) - S(0), units
  std::int64_t gateRounded = 0;  // round(Q * f), units

  [[nodiscard]] static FullNotePart For(const TimeScale& time) {
    FullNotePart part;
    const auto gateOf = [&](std::int64_t ticks) { return time.Scaled(ticks) - time.Scaled(0); };
    part.ticks = RoundPlusHalf(static_cast<double>(kMaxDuration) / static_cast<double>(time.unitsPerTick));
    while (part.ticks > 1 && gateOf(part.ticks) > kMaxDuration) --part.ticks;
    part.gate = gateOf(part.ticks);
    part.gateRounded = RoundPlusHalf(static_cast<double>(part.ticks) * static_cast<double>(time.unitsPerTick));
    return part;
  }
};

}  // namespace orvanex
