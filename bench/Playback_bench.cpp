// Play in the Preview window, without an audio device: from Play to the
// first buffer with sound, as a null sink pulling 10 ms blocks from the
// synthesiser sees it. The VELM song is exported to MIDI and given to the
// synthesiser as the play bar does; "cold" loads the sound font first (the
// first Play when the window's worker has not finished loading it), "warm"
// reuses the synthesiser the worker loaded or the last Play left. The device's
// own buffer (100 ms) comes on top. Budget: 200 ms from Play to sound.

#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>

#include "audio/SmfSynth.h"
#include "audio/SoundFont.h"
#include "pipeline/FixedMaskConverter.h"
#include "smfexport/SmfExport.h"
#include "tests/support/SmfBuilder.h"
#include "velm/VelmDecoder.h"
#include "velm/VelmScore.h"

namespace orvanex {
namespace {

using test::SmfBuilder;
using test::TrackBuilder;

// A minute of a melody and a bass from the first beat, as VELM bytes.
std::vector<std::uint8_t> MinuteVelm() {
  TrackBuilder track;
  track.Delta(0).Tempo(500000).Delta(0).Program(0, 0).Delta(0).Program(1, 33);
  for (int beat = 0; beat < 120; ++beat) {
    track.Delta(0).NoteOn(0, 60 + beat % 12, 100).Delta(0).NoteOn(1, 36 + beat % 5, 100);
    track.Delta(480).NoteOff(0, 60 + beat % 12).Delta(0).NoteOff(1, 36 + beat % 5);
  }
  std::vector<std::uint8_t> smf = SmfBuilder(0, 480).Track(track.Delta(0).EndOfTrack()).Build();
  ByteBuffer in;
  in.Wrap(smf.data(), static_cast<std::int32_t>(smf.size()), false);
  ByteBuffer out;
  FixedMaskConverter converter(ChoiceAsRead(0x000F));
  converter.RunConversion(in, out);
  return {out.Data(), out.Data() + out.Size()};
}

// Play: the export and the synthesiser's start, then 10 ms blocks until one
// holds sound. Seconds, or nothing when it does not sound.
std::optional<double> PlayToSound(const std::vector<std::uint8_t>& velm, SmfSynth& synth) {
  const auto start = std::chrono::steady_clock::now();
  const SmfExport midi = ExportSmf(ReadVelmScore(DecodeVelm(velm.data(), velm.size())), nullptr);
  std::string reason;
  if (!synth.Restart(midi.bytes, &reason)) return std::nullopt;
  std::int16_t block[2 * 441];
  while (const std::size_t n = synth.Render(block, 441)) {
    for (std::size_t i = 0; i < 2 * n; ++i)
      if (block[i] > 8 || block[i] < -8)
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return std::nullopt;
}

void PlayBench(benchmark::State& state, bool cold) {
  const auto font = FindSoundFont(DefaultSoundFontPaths());
  if (!font) {
    state.SkipWithError(kNoSoundFont);
    return;
  }
  const std::vector<std::uint8_t> velm = MinuteVelm();
  std::string reason;
  std::unique_ptr<SmfSynth> synth = SmfSynth::OpenFont(*font, &reason);
  double worst = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (cold) synth = SmfSynth::OpenFont(*font, &reason);
    const std::optional<double> sound = synth ? PlayToSound(velm, *synth) : std::nullopt;
    if (!sound) {
      state.SkipWithError(reason.empty() ? "no sound" : reason.c_str());
      return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    worst = std::max(worst, seconds);
  }
  state.counters["worst_ms"] = worst * 1000;
}

void BM_PlayToFirstSoundWarm(benchmark::State& state) { PlayBench(state, false); }
void BM_PlayToFirstSoundCold(benchmark::State& state) { PlayBench(state, true); }
BENCHMARK(BM_PlayToFirstSoundWarm)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_PlayToFirstSoundCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
}  // namespace orvanex
