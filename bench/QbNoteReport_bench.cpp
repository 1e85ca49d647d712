// The QB-1 check with and without the note report, over one generated VELM
// file: four channels of chords with keys across the whole range, so that
// notes are kept, left outside their windows and displaced.

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

#include "pipeline/VelmConverter.h"
#include "qb1/QbConverter.h"
#include "qb1/QbNoteReport.h"
#include "tests/support/PianoSetup.h"
#include "tests/support/SongBuilder.h"
#include "tests/support/VelmAssembler.h"

namespace orvanex {
namespace {

const test::Bytes& ChordSong() {
  static const test::Bytes file = [] {
    test::SongBuilder song;
    for (std::uint32_t i = 0; i < 6000; ++i) {
      const auto channel = static_cast<std::uint8_t>(i % 4);
      const std::uint32_t start = (i / 3) * 120;
      song.Note(channel, static_cast<std::uint8_t>(30 + (i * 37) % 70), start, start + 100 + (i % 7) * 40);
    }
    VelmConverter converter;
    ByteBuffer out;
    converter.BuildFile(out, test::PianoSetup(), 120, 480, const_cast<EventList&>(song.List()));
    return test::BufferBytes(out);
  }();
  return file;
}

void BM_QbCheck(benchmark::State& state, bool withReport) {
  const test::Bytes& file = ChordSong();
  std::vector<std::uint8_t> area(0x10000);
  QbNoteReport report;
  QbConverter converter;
  for (auto _ : state) {
    std::uint32_t written = 0;
    const int result =
        converter.Convert(file.data(), static_cast<std::uint32_t>(file.size()), area.data(),
                          static_cast<std::uint32_t>(area.size()), written, withReport ? &report : nullptr);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(written);
  }
  state.counters["velm_bytes"] = static_cast<double>(file.size());
  state.counters["notes"] = static_cast<double>(report.notes.size());
}

BENCHMARK_CAPTURE(BM_QbCheck, without_report, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_QbCheck, with_report, true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvanex
