// The converter pipeline from the SMF bytes up to the build: read, channel
// mask, start/stop completion, sort, initial controls, voice slots and the
// program-change filter, and deleting every event at the end.

#include <benchmark/benchmark.h>
#include <cstdint>
#include <sys/resource.h>

#include "midi/EventOwnership.h"
#include "midi/SmfReader.h"
#include "pipeline/ChannelMask.h"
#include "pipeline/DefaultVoiceConverter.h"
#include "pipeline/PrepareEvents.h"
#include "pipeline/StartStop.h"
#include "tests/support/SmfBuilder.h"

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

// Events the reader makes from the song: what each conversion starts with.
std::int64_t EventsRead(Bytes& smf) {
  ByteBuffer input;
  test::WrapBytes(input, smf);
  EventList events;
  const EventListOwner owner(events);
  std::uint16_t division = 0;
  std::uint32_t tempo = 0;
  SongInfo info;
  ReadSmf(input, division, tempo, events, info);
  return events.Count();
}

void PeakMemoryCounter(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RunConversionUpToBuild(benchmark::State& state) {
  Bytes smf = MillionNoteSong();
  UpToBuildConverter converter(static_cast<std::uint16_t>(state.range(0)));
  const std::int64_t read = EventsRead(smf);
  for (auto _ : state) {
    ByteBuffer input;
    test::WrapBytes(input, smf);
    ByteBuffer output;
    benchmark::DoNotOptimize(converter.RunConversion(input, output));
  }
  // Items: events read per second, whatever the mask drops later.
  state.SetItemsProcessed(read * state.iterations());
  state.counters["events_read"] = static_cast<double>(read);
  state.counters["events_kept"] = converter.built_;
  PeakMemoryCounter(state);
}
// 0: all 16 channels kept; 0x000F: four kept as they are; 0xF000: four kept
// and renumbered (each kept channel message is copied).
BENCHMARK(BM_RunConversionUpToBuild)->Arg(0x0000)->Arg(0x000F)->Arg(0xF000)->Unit(benchmark::kMillisecond);

// The steps after the read alone, deleting the events included: the list is
// read outside the timing in every iteration.
void BM_StepsAfterRead(benchmark::State& state) {
  Bytes smf = MillionNoteSong();
  DefaultVoiceConverter voices;
  const std::uint16_t mask = static_cast<std::uint16_t>(state.range(0));
  std::int64_t read = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ByteBuffer input;
    test::WrapBytes(input, smf);
    EventList events;
    std::uint16_t division = 0;
    std::uint32_t tempo = 0;
    SongInfo info;
    ReadSmf(input, division, tempo, events, info);
    read = events.Count();
    state.ResumeTiming();
    ApplyChannelMask(events, mask);
    CompleteStartStop(events);
    AddStartStopForPhrases(events);
    SetupRecord setup{};
    PrepareEvents(setup, events, *voices.VoiceLibraries()[0], *voices.VoiceLibraries()[1]);
    DeleteAllEvents(events);
  }
  state.SetItemsProcessed(read * state.iterations());
}
BENCHMARK(BM_StepsAfterRead)->Arg(0x0000)->Arg(0xF000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanex
