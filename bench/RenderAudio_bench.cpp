// Rendering to audio: a 60-second song on four channels (melody, chords,
// bass, a held pad), exported and synthesised offline by FluidSynth at
// 44.1 kHz stereo and encoded to WAV in memory, on one core. The figure is
// "realtime_factor": seconds of song per second of rendering. The peak
// limiter alone, on a minute of loud stereo sound, gives the same figure
// for its share.

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>

#include "audio/AudioFile.h"
#include "audio/PeakLimiter.h"
#include "audio/SmfSynth.h"
#include "audio/SoundFont.h"
#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::SmfBuilder;
using test::TrackBuilder;

class NullSink : public AudioSink {
 public:
  bool Write(const void*, std::size_t size, std::string*) override {
    position_ += size;
    size_ = std::max(size_, position_);
    return true;
  }
  void Seek(std::uint64_t position) override { position_ = position; }
  [[nodiscard]] std::uint64_t Position() const override { return position_; }
  [[nodiscard]] std::uint64_t Size() const override { return size_; }

 private:
  std::uint64_t position_ = 0, size_ = 0;
};

// 120 beats per minute, 480 ticks a beat: 60 s are 120 beats.
std::vector<std::uint8_t> FourChannelMinute() {
  TrackBuilder track;
  track.Delta(0).Tempo(500000).Delta(0).Program(0, 0).Delta(0).Program(1, 48).Delta(0).Program(2, 33).Delta(0).Program(
      3, 88);
  track.Delta(0).NoteOn(3, 60, 80);
  for (int beat = 0; beat < 120; ++beat) {
    track.Delta(0).NoteOn(0, 60 + beat % 12, 100).Delta(0).NoteOn(1, 64, 90).Delta(0).NoteOn(2, 36 + beat % 5, 100);
    track.Delta(240).NoteOff(0, 60 + beat % 12).Delta(0).NoteOn(0, 67, 100);
    track.Delta(240).NoteOff(0, 67).Delta(0).NoteOff(1, 64).Delta(0).NoteOff(2, 36 + beat % 5);
  }
  track.Delta(0).NoteOff(3, 60).Delta(0).EndOfTrack();
  return SmfBuilder(0, 480).Track(track).Build();
}

void BM_RenderWav(benchmark::State& state) {
  const auto font = FindSoundFont(DefaultSoundFontPaths());
  if (!font) {
    state.SkipWithError(kNoSoundFont);
    return;
  }
  const std::vector<std::uint8_t> smf = FourChannelMinute();
  double songSeconds = 0;
  for (auto _ : state) {
    std::string reason;
    auto synth = SmfSynth::Open(smf, *font, &reason);
    NullSink sink;
    if (!synth || !RenderAudio(*synth, *AudioKindOf("x.wav"), sink, &reason)) {
      state.SkipWithError(reason.c_str());
      return;
    }
    songSeconds = static_cast<double>(synth->Frames()) / SmfSynth::kSampleRate;
  }
  state.counters["song_seconds"] = songSeconds;
  state.counters["realtime_factor"] =
      benchmark::Counter(songSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderWav)->Unit(benchmark::kMillisecond)->UseRealTime();

// A minute of two tones beating up to 6 dB over full scale: the limiter at
// work all the time, its worst case.
void BM_PeakLimiter(benchmark::State& state) {
  constexpr std::size_t kFrames = 60 * SmfSynth::kSampleRate;
  std::vector<float> loud(2 * kFrames);
  for (std::size_t i = 0; i < kFrames; ++i) {
    const double t = static_cast<double>(i) / SmfSynth::kSampleRate;
    loud[2 * i] = static_cast<float>(std::sin(2 * 3.14159265 * 440 * t) + std::sin(2 * 3.14159265 * 443 * t));
    loud[2 * i + 1] = loud[2 * i] / 2;
  }
  std::vector<float> block(2 * 4096);
  for (auto _ : state) {
    PeakLimiter limiter(SmfSynth::kCeiling, SmfSynth::kSampleRate);
    for (std::size_t at = 0; at < kFrames; at += 4096) {
      const std::size_t n = std::min<std::size_t>(4096, kFrames - at);
      std::copy_n(loud.begin() + static_cast<std::ptrdiff_t>(2 * at), 2 * n, block.begin());
      limiter.Process(block.data(), n);
    }
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["realtime_factor"] =
      benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PeakLimiter)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvanex
