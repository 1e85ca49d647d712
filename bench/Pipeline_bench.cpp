// The converter pipeline from the SMF bytes up to the build: read, channel
// mask, start/stop completion, sort, initial controls, voice slots and the
// program-change filter, and deleting every event at the end.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>

#include "midi/DefaultVoiceConverter.h"
#include "support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::SmfBuilder;
using test::TrackBuilder;

constexpr int kTracks = 16;
constexpr int kNotesPerTrack = 1000000 / kTracks;

// Confirms with a given mask and stops before the build.
class UpToBuildConverter : public DefaultVoiceConverter {
 public:
  explicit UpToBuildConverter(std::uint16_t mask) : mask_(mask) {}
  int ConfirmSongInfo() override {
    SetChannelMask(mask_);
    return 1;
  }
  int BuildFile(ByteBuffer&, const SetupRecord&, std::uint16_t, std::uint16_t, EventList& events) override {
    built_ = events.Count();
    return 0;
  }
  std::int32_t built_ = 0;

 private:
  std::uint16_t mask_;
};

// 16 tracks, track n on channel n: a program change and a volume, then
// notes 60 ticks apart, each 50 ticks long, with a program change every
// 1000 notes; a start cue on the first track.
const Bytes& MillionNoteSong() {
  static const Bytes song = [] {
    SmfBuilder smf(1, 480);
    for (int t = 0; t < kTracks; ++t) {
      TrackBuilder track;
      if (t == 0) track.Delta(0).Tempo(500000).Delta(0).Meta(0x07, "START");
      track.Delta(0).Program(t, t * 8).Delta(0).Control(t, 7, 100);
      for (int i = 0; i < kNotesPerTrack; ++i) {
        if (i % 1000 == 999) track.Delta(0).Program(t, (i / 1000) % 128);
        track.Delta(i == 0 ? 0 : 10).NoteOn(t, 36 + (i + t) % 60, 100).Delta(50).NoteOff(t, 36 + (i + t) % 60);
      }
      track.Delta(0).EndOfTrack();
      smf.Track(track);
    }
    return smf.Build();
  }();
  return song;
}

void PeakMemoryCounter(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RunConversionUpToBuild(benchmark::State& state) {
  Bytes smf = MillionNoteSong();
  UpToBuildConverter converter(static_cast<std::uint16_t>(state.range(0)));
  std::int64_t events = 0;
  for (auto _ : state) {
    ByteBuffer input;
    test::WrapBytes(input, smf);
    ByteBuffer output;
    benchmark::DoNotOptimize(converter.RunConversion(input, output));
    events += converter.built_;
  }
  state.SetItemsProcessed(events);
  state.counters["events_kept"] = converter.built_;
  PeakMemoryCounter(state);
}
// 0: all 16 channels kept; 0x000F: four kept as they are; 0xF000: four kept
// and renumbered (each kept channel message is copied).
BENCHMARK(BM_RunConversionUpToBuild)->Arg(0x0000)->Arg(0x000F)->Arg(0xF000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanex
