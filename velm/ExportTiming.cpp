#include "velm/ExportTiming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "velm/TempoRate.h"
#include "velm/TimeBase.h"

namespace orvanex {

namespace {

constexpr std::uint32_t kMaxTempoMicros = 0xFFFFFF;        // 24 bits of Set Tempo
constexpr std::int64_t kMaxDivision = 32767;               // the top bit would mean SMPTE time
constexpr std::int64_t kMaxTick = 0x7FFFFFFF;              // the reader's tick range
constexpr double kUnitMicros = 1000.0 * kGeneratedUnitMs;  // the time unit

// The tempo, in beats per minute, that the reader takes from a Set Tempo
// value, as the build receives it (low 16 bits).
std::uint16_t ReaderTempo(std::uint32_t micros) {
  return static_cast<std::uint16_t>((micros / 2 + 60000000u) / micros);
}

bool GivesRate(std::uint32_t micros, std::uint8_t rate) {
  return micros >= 1 && micros <= kMaxTempoMicros && TempoRate(ReaderTempo(micros)) == rate;
}

struct Candidate {
  std::uint16_t division = 0;
  std::uint32_t micros = 0;
  double error = std::numeric_limits<double>::infinity();
};

}  // namespace

std::int64_t FinestExportClock(std::uint8_t rate, std::int64_t lastUnit) {
  const double m = TimeScale::For(rate, 24, kGeneratedUnitMs).msPerClock;
  // Ticks of the whole song: (lastUnit + slack) * 4c / m must stay in range.
  const double units = static_cast<double>(std::max<std::int64_t>(lastUnit, 0) + 2 * 16512);
  const auto fit = static_cast<std::int64_t>(static_cast<double>(kMaxTick) * m / (4.0 * units) * 0.99);
  return std::clamp<std::int64_t>(fit, 1, kMaxDivision / 24);
}

std::int64_t CoarsestExportClock(std::uint8_t rate, std::int64_t lastUnit) {
  const double m = TimeScale::For(rate, 24, kGeneratedUnitMs).msPerClock;
  return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(4.0 * m)), 1, FinestExportClock(rate, lastUnit));
}

ExportTiming ChooseExportTiming(std::uint8_t rate, std::int64_t lastUnit, std::int64_t clock) {
  const std::int64_t cMax = clock > 0 ? clock : FinestExportClock(rate, lastUnit);
  const std::int64_t cMin = clock > 0 ? clock : CoarsestExportClock(rate, lastUnit);

  Candidate single, any;
  for (std::int64_t c = cMin; c <= cMax; ++c) {
    for (std::int64_t k = 0; k < 24 && 24 * c + k <= kMaxDivision; ++k) {
      const auto division = static_cast<std::uint16_t>(24 * c + k);
      const TimeScale scale = TimeScale::For(rate, division, kGeneratedUnitMs);
      const double ideal = kUnitMicros * division * static_cast<double>(scale.unitsPerTick);
      if (ideal < 1 || ideal > kMaxTempoMicros) continue;
      const auto micros = static_cast<std::uint32_t>(std::llround(ideal));
      const double error = std::fabs(micros - ideal) / ideal;
      if (error < any.error) any = {division, micros, error};
      if (error < single.error && GivesRate(micros, rate)) single = {division, micros, error};
    }
  }

  ExportTiming timing;
  timing.rate = rate;
  if (single.division != 0) {
    timing.division = single.division;
    timing.tempoMicros = timing.playerTempoMicros = single.micros;
  } else {
    timing.division = any.division != 0 ? any.division : 24;
    timing.playerTempoMicros = any.micros != 0 ? any.micros : 500000;
    // The first Set Tempo only has to give the rate byte back: the tempo in
    // whole beats per minute nearest the rate's own.
    timing.tempoMicros = timing.playerTempoMicros;
    const double beats = RateBeatsPerMinute(rate);
    std::uint32_t best = 0;
    for (std::uint32_t bpm = 1; bpm <= 65535; ++bpm) {
      const auto micros = static_cast<std::uint32_t>(std::llround(60000000.0 / bpm));
      if (!GivesRate(micros, rate)) continue;
      if (best == 0 || std::fabs(bpm - beats) < std::fabs(ReaderTempo(best) - beats)) best = micros;
    }
    if (best != 0) timing.tempoMicros = best;
  }
  timing.scale = TimeScale::For(rate, timing.division, kGeneratedUnitMs);
  const double converterTick = kUnitMicros * static_cast<double>(timing.scale.unitsPerTick);
  timing.driftPerTick =
      (static_cast<double>(timing.playerTempoMicros) / timing.division - converterTick) / converterTick;
  return timing;
}

}  // namespace orvanex
