#pragma once

#include <cstdint>

namespace orvanex {

// The rounding of the format's time arithmetic: x taken in single precision,
// plus 0.5 in double precision, truncated toward zero. 64-bit, because a
// scaled tick count can pass the 32-bit range. Values that no int64 holds
// (never met with a real tempo, division and time base) saturate, and NaN
// gives 0, so that the conversion itself is always defined.
[[nodiscard]] inline std::int64_t RoundPlusHalf(double x) {
  const double v = static_cast<double>(static_cast<float>(x)) + 0.5;
  if (!(v == v)) return 0;
  if (v >= 9223372036854775807.0) return INT64_MAX;
  if (v <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<std::int64_t>(v);
}

// The tempo a player realises for a rate byte: E = 8739 / (rate + 1) / 4
// beats per minute.
[[nodiscard]] inline double RateBeatsPerMinute(int rate) { return 8739.0 / (static_cast<double>(rate) + 1.0) / 4.0; }

// The clock of a sequence: how SMF ticks map onto time units of the track's
// time base. Built from the rate byte of the tempo, so that durations follow
// the tempo the player realises for that byte, not the song's own.
//   c = division / 24 ticks per MIDI clock (at least 1)
//   E = RateBeatsPerMinute(rate)
//   m = 60000 / E / 24 milliseconds per clock, kept as float
//   f = m / c / timeBase time units per tick, kept as float (time base at
//     least 1 ms)
struct TimeScale {
  std::uint32_t ticksPerClock = 1;  // c
  float msPerClock = 0;             // m
  float unitsPerTick = 0;           // f

  [[nodiscard]] static TimeScale For(std::uint8_t rate, std::uint16_t division, std::uint16_t timeBaseMs) {
    TimeScale t;
    // A division below 24 would give no ticks per clock; one tick stands in.
    t.ticksPerClock = division / 24u > 0 ? division / 24u : 1u;
    // Likewise a time base of 0 ms, which would make every tick endless.
    const std::uint32_t timeBase = timeBaseMs > 0 ? timeBaseMs : 1u;
    const double beats = RateBeatsPerMinute(rate);
    t.msPerClock = static_cast<float>(60000.0 / beats / 24.0);
    t.unitsPerTick = static_cast<float>(static_cast<double>(t.msPerClock) / t.ticksPerClock / timeBase);
    return t;
  }

  // S(t): the scaled time of a tick, round(t * f), the tick taken as a
  // signed 32-bit number.
  [[nodiscard]] std::int64_t Scaled(std::int64_t tick) const {
    return RoundPlusHalf(static_cast<double>(static_cast<std::int32_t>(tick)) * static_cast<double>(unitsPerTick));
  }

  // Delta(a, b) = S(a) - S(b): durations and gates are differences of
  // scaled times, never scaled differences of ticks.
  [[nodiscard]] std::int64_t Delta(std::int64_t a, std::int64_t b) const { return Scaled(a) - Scaled(b); }
};

}  // namespace orvanex
