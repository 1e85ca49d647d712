// ReadSmf on generated files: many notes, one long gap, many tracks. The
// reader's cost must follow the events, not the ticks or the claimed tracks.
//
// Counters: events/s (events listed per second of reading), messages/s
// (note-offs included), peak_rss_MiB (the process's high-water mark so far;
// run one benchmark per process with --benchmark_filter for a per-case
// figure).

#include <benchmark/benchmark.h>
#include <cstdint>
#include <sys/resource.h>

#include "base/ByteBuffer.h"
#include "midi/EventList.h"
#include "midi/MidiEvent.h"
#include "midi/SmfReader.h"
#include "songinfo/SongInfo.h"
#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::Bytes;
using test::SmfBuilder;
using test::TrackBuilder;

double PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void DeleteEvents(EventList& events) {
  for (std::int32_t i = 0; i < events.Count(); ++i) delete events.At(i);
  events.Clear();
}

// Reads `smf` once per iteration. With `pauseForCleanup`, deleting the
// events is left out of the time (worth it only for large lists: pausing
// costs about a microsecond).
void RunRead(benchmark::State& state, Bytes& smf, std::int64_t messages, bool pauseForCleanup) {
  ByteBuffer input;
  test::WrapBytes(input, smf);
  std::int64_t events = 0;
  for (auto _ : state) {
    EventList list;
    SongInfo info;
    std::uint16_t division = 0;
    std::uint32_t tempo = 0;
    ReadSmf(input, division, tempo, list, info);
    events = list.Count();
    benchmark::DoNotOptimize(list.Items());
    if (pauseForCleanup) state.PauseTiming();
    DeleteEvents(list);
    if (pauseForCleanup) state.ResumeTiming();
  }
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["messages/s"] =
      benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["events"] = static_cast<double>(events);
  state.counters["file_MiB"] = static_cast<double>(smf.size()) / (1024.0 * 1024.0);
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}

// 16 tracks, one channel each, 62500 notes per track (plus one opening
// note): two-note chords in running status, every key's queue filled and
// emptied again.
Bytes MillionNotes() {
  SmfBuilder smf(1, 480);
  for (int t = 0; t < 16; ++t) {
    TrackBuilder track;
    track.Delta(0).Tempo(500000);
    int key = 36 + t;
    track.Delta(0).NoteOn(t, key, 100);  // sets the running status 9t
    track.Delta(0).Raw({static_cast<std::uint8_t>(key), 0});
    for (int n = 0; n < 62500; n += 2) {
      const int next = 36 + (key - 36 + 7) % 60;
      // 30 ticks later: on key, on key + 4; 30 ticks later both off
      track.Delta(30).Raw({static_cast<std::uint8_t>(key), 100});
      track.Delta(0).Raw({static_cast<std::uint8_t>(key + 4), 90});
      track.Delta(30).Raw({static_cast<std::uint8_t>(key), 0});
      track.Delta(0).Raw({static_cast<std::uint8_t>(key + 4), 0});
      key = next;
    }
    track.Delta(0).EndOfTrack();
    smf.Track(track);
  }
  return smf.Build();
}

void BM_ReadSmf_MillionNotes(benchmark::State& state) {
  static Bytes smf = MillionNotes();
  // per track: tempo, 62501 ons, 62501 offs, End of Track
  RunRead(state, smf, 16 * (2 + 2 * 62501), true);
}
BENCHMARK(BM_ReadSmf_MillionNotes)->Unit(benchmark::kMillisecond);

// Two tracks, each with a note at 0, one gap of `range(0)` ticks, then the
// note-off and End of Track.
void BM_ReadSmf_Gap(benchmark::State& state) {
  const auto gap = static_cast<std::uint32_t>(state.range(0));
  SmfBuilder builder(1, 480);
  for (int t = 0; t < 2; ++t)
    builder.Track(TrackBuilder().Delta(0).NoteOn(t, 60, 100).Delta(gap).NoteOff(t, 60).Delta(0).EndOfTrack());
  Bytes smf = builder.Build();
  RunRead(state, smf, 6, false);
}
BENCHMARK(BM_ReadSmf_Gap)->Arg(1000)->Arg(1000000)->Arg(0x0FFFFFFF);

// 65535 tracks, each a note-on at its own tick and an End of Track much
// later: every track holds an open note at once, which a fixed 16 x 128
// queue table per track would pay for 65535 times.
void BM_ReadSmf_65535Tracks(benchmark::State& state) {
  static const Bytes built = [] {
    SmfBuilder smf(1, 480);
    for (int t = 0; t < 65535; ++t)
      smf.Track(TrackBuilder()
                    .Delta(static_cast<std::uint32_t>(t % 1000))
                    .NoteOn(t % 16, t % 128, 100)
                    .Delta(100000)
                    .EndOfTrack());
    return smf.Build();
  }();
  Bytes smf = built;
  RunRead(state, smf, 2 * 65535, true);
}
BENCHMARK(BM_ReadSmf_65535Tracks)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanex
