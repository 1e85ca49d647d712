#include "arrange/ArrangedTempo.h"

#include <algorithm>
#include <array>

#include "velm/TempoRate.h"

namespace orvanex {

namespace {

constexpr std::uint8_t kDefaultRate = 0x11;  // 120 beats per minute
constexpr std::uint8_t kNoRate = 0xFF;
// Below 9 beats per minute the rate byte wraps round (8 gives 0x10).
constexpr std::uint16_t kSlowest = 9;

}  // namespace

std::uint8_t ArrangedRate(const TempoMap& map, double from, double to) {
  if (map.FrameDivision() || !(to > from)) return kDefaultRate;
  std::array<double, 256> lasting{};
  const auto& segments = map.Segments();
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const double begin = std::max(from, segments[i].micros);
    const double end = i + 1 < segments.size() ? std::min(to, segments[i + 1].micros) : to;
    if (!(end > begin)) continue;
    const std::uint32_t t = segments[i].tempoMicros;
    const auto bpm = static_cast<std::uint16_t>((t / 2 + 60000000u) / t);  // as the reader rounds it
    if (bpm < kSlowest) continue;
    lasting[TempoRate(bpm)] += end - begin;
  }
  // The rate byte grows as the tempo falls (up to 0xFE), so the first of
  // equal ones is the faster tempo.
  std::uint8_t best = kDefaultRate;
  double longest = 0;
  for (int rate = 0; rate < kNoRate; ++rate) {
    if (lasting[rate] > longest) {
      longest = lasting[rate];
      best = static_cast<std::uint8_t>(rate);
    }
  }
  return best;
}

}  // namespace orvanex
