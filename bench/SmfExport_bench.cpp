// `smf2velm export`: a VELM file of N notes on four channels (with a
// modulation event every eighth note) written back as MIDI, from the
// decoded report. Linear in the notes: time per note stays flat from 1,000
// to 100,000 notes.

#include <benchmark/benchmark.h>
#include <optional>

#include "base/ByteBuffer.h"
#include "pipeline/FixedMaskConverter.h"
#include "smfexport/SmfExport.h"
#include "velm/VelmScore.h"
#include "tests/support/SmfBuilder.h"
#include "velm/VelmDecoder.h"

namespace orvanex {
namespace {

using test::SmfBuilder;
using test::TrackBuilder;

std::vector<std::uint8_t> VelmOf(int notes) {
  TrackBuilder track;
  track.Delta(0).Tempo(500000);
  for (int i = 0; i < notes; ++i) {
    const int ch = i % 4;
    if (i % 8 == 0) track.Delta(0).Control(ch, 1, i % 128);
    track.Delta(0).NoteOn(ch, 48 + i % 36, 100).Delta(120).NoteOff(ch, 48 + i % 36);
  }
  track.Delta(0).EndOfTrack();
  std::vector<std::uint8_t> smf = SmfBuilder(0, 480).Track(track).Build();
  ByteBuffer in;
  in.Wrap(smf.data(), static_cast<std::int32_t>(smf.size()), false);
  ByteBuffer out;
  FixedMaskConverter converter(ChoiceAsRead(0x000F));
  converter.RunConversion(in, out);
  return {out.Data(), out.Data() + out.Size()};
}

void BM_ExportSmf(benchmark::State& state) {
  const std::vector<std::uint8_t> velm = VelmOf(static_cast<int>(state.range(0)));
  const VelmScore score = ReadVelmScore(DecodeVelm(velm.data(), velm.size()));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const SmfExport e = ExportSmf(score);
    bytes = e.bytes.size();
    benchmark::DoNotOptimize(e.bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["smf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportSmf)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanex
