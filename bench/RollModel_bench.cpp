// The roll model and its layout for a ten-minute, 20,000-note song: from the
// MIDI file (converted in memory), from the VELM file, and the layout of a
// picture and of the Preview window.

#include <benchmark/benchmark.h>

#include "bench/RollSong.h"
#include "roll/RollLayout.h"
#include "roll/RollModel.h"

namespace orvanex {
namespace {

void BM_RollFromSmf(benchmark::State& state) {
  const test::Bytes smf = bench::TenMinuteSong();
  for (auto _ : state) {
    RollModel model = RollFromSmf(smf.data(), smf.size(), 0x000F, "song.mid");
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_RollFromSmf)->Unit(benchmark::kMillisecond);

void BM_RollFromVelm(benchmark::State& state) {
  const test::Bytes smf = bench::TenMinuteSong();
  std::vector<std::uint8_t> velm;
  const RollModel first = RollFromSmf(smf.data(), smf.size(), 0x000F, "song.mid", &velm);
  state.counters["notes"] = static_cast<double>(first.notes.size());
  state.counters["left_out"] = first.LeftOutCount();
  for (auto _ : state) {
    RollModel model = RollFromVelm(velm.data(), velm.size(), "song.vlm");
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_RollFromVelm)->Unit(benchmark::kMillisecond);

// Arg 0: the picture (1200 px, wrapped into rows); otherwise the window's
// one row at that many pixels per second.
void BM_LayOutRoll(benchmark::State& state) {
  const test::Bytes smf = bench::TenMinuteSong();
  const RollModel model = RollFromSmf(smf.data(), smf.size(), 0x000F, "song.mid");
  RollLayoutOptions options;
  options.pixelsPerSecond = static_cast<double>(state.range(0));
  for (auto _ : state) {
    RollScene scene = LayOutRoll(model, options);
    benchmark::DoNotOptimize(scene);
  }
  const RollScene scene = LayOutRoll(model, options);
  state.counters["length_ms"] = model.lengthMs;
  state.counters["rows"] = static_cast<double>(scene.rows.size());
  state.counters["keys"] = scene.highKey - scene.lowKey + 1;
}
BENCHMARK(BM_LayOutRoll)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanex
