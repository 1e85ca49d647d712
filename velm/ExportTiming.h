#pragma once

#include <cstdint>

#include "velm/TimeMath.h"

namespace orvanex {

// The division and tempo of an exported MIDI file, chosen so that
//  - converted again, the file's ticks scale onto the VELM file's own time
//    units: the first Set Tempo gives back the VELM file's rate byte, and
//    the division lies in 24c to 24c + 23, so that one MIDI clock is c ticks
//    and lasts exactly as many units as in the VELM file (the clock length
//    depends on the rate byte alone);
//  - played, one tick lasts as long as the converter takes it to last, so
//    that the notes start when the VELM file plays them.
// c is at least 4 m (m the clock in milliseconds), so that a tick is at most
// 1/16 of a 4 ms unit, and small enough that the whole song fits in the
// reader's tick range. Among the divisions allowed, the one whose tempo in
// whole microseconds comes closest to the converter's tick wins (ties: the
// smaller division). Where no Set Tempo both gives back the rate byte and
// matches the tick (rate byte 0xFF, which the converter gives every tempo of
// 4370 beats per minute or more), a second Set Tempo at tick 0 carries the
// player's tempo; the reader takes only the first.
struct ExportTiming {
  std::uint8_t rate = 0x11;
  std::uint16_t division = 24;
  std::uint32_t tempoMicros = 500000;        // first Set Tempo: what a re-conversion reads
  std::uint32_t playerTempoMicros = 500000;  // the tempo a player follows (a second Set Tempo when it differs)
  TimeScale scale;                           // the converter's scale for rate and division, 4 ms units
  double driftPerTick = 0;                   // (player tick - converter tick) / converter tick

  // Microseconds from the start of the song to a tick, as a player times it.
  [[nodiscard]] double PlayerMicros(std::int64_t tick) const {
    return static_cast<double>(tick) * playerTempoMicros / division;
  }
};

// lastUnit: the latest time unit the song uses (event or note end).
// clock: when not 0, the ticks per clock to use (a division of 24 clock to
// 24 clock + 23) in place of the search over every clock allowed.
[[nodiscard]] ExportTiming ChooseExportTiming(std::uint8_t rate, std::int64_t lastUnit, std::int64_t clock = 0);

// The ticks per clock a song of lastUnit units may use: from the finest
// down to 1.
[[nodiscard]] std::int64_t FinestExportClock(std::uint8_t rate, std::int64_t lastUnit);

// The fewest ticks per clock that keep a tick at most 1/16 of a unit (4 m,
// m the clock in milliseconds), or the finest clock when that is fewer.
[[nodiscard]] std::int64_t CoarsestExportClock(std::uint8_t rate, std::int64_t lastUnit);

}  // namespace orvanex
