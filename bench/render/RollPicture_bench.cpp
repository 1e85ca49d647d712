// The cairo painter for the picture of a ten-minute, 20,000-note song, into
// memory (no file written): PNG, SVG and PDF.

#include <benchmark/benchmark.h>

#include "bench/RollSong.h"
#include "cli/render/CairoRoll.h"
#include "roll/RollModel.h"

namespace orvanex {
namespace {

void BM_DrawPicture(benchmark::State& state) {
  const test::Bytes smf = bench::TenMinuteSong();
  const RollScene scene = LayOutRoll(RollFromSmf(smf.data(), smf.size(), 0x000F, "song.mid"));
  const auto format = static_cast<PictureFormat>(state.range(0));
  std::vector<std::uint8_t> out;
  std::string error;
  for (auto _ : state) {
    if (!DrawPicture(scene, format, out, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["width"] = scene.width;
  state.counters["height"] = scene.height;
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_DrawPicture)
    ->Arg(static_cast<int>(PictureFormat::kPng))
    ->Arg(static_cast<int>(PictureFormat::kSvg))
    ->Arg(static_cast<int>(PictureFormat::kPdf))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanex
