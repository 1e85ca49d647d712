// The sequence-data encoder on large and crafted inputs: a long song of
// short notes with controls, a song whose every note is split by a run of
// modulation events, and one note held for the whole 16 MiB stream.

#include <benchmark/benchmark.h>
#include <cstdint>

#include "base/ErrorCodes.h"
#include "midi/SetupRecord.h"
#include "tests/support/EventListBuilder.h"
#include "velm/SeekPhraseMarks.h"
#include "velm/SequenceDataChunk.h"

namespace orvanex {
namespace {

using test::OwnedEvents;

SetupRecord Setup() {
  SetupRecord setup{};
  for (int ch = 0; ch < 16; ++ch) setup.volume[ch] = 127;
  return setup;
}

void Encode(benchmark::State& state, const EventList& events, std::uint16_t tempo, std::uint16_t division) {
  const SetupRecord setup = Setup();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    SeekPhraseMarks marks;
    try {
      const SequenceDataChunk chunk(tempo, division, 4, setup, events, marks);
      bytes = chunk.PayloadSize();
    } catch (int code) {
      bytes = code;
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["payload"] = static_cast<double>(bytes);
  state.counters["events"] = events.Count();
}

// 1,000,000 events: notes on four channels with a program change and a
// volume change every eight notes.
void BM_SongOfShortNotes(benchmark::State& state) {
  OwnedEvents song;
  std::uint32_t tick = 0;
  for (int i = 0; song.list.Count() < 1000000; ++i, tick += 120) {
    const auto ch = static_cast<std::uint8_t>(i % 4);
    if (i % 8 == 0) {
      song.Add(tick, {static_cast<std::uint8_t>(0xC0 | ch), static_cast<std::uint8_t>(i % 128)});
      song.Add(tick, {static_cast<std::uint8_t>(0xB0 | ch), 7, static_cast<std::uint8_t>(i % 128)});
    }
    song.Add(tick, {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(24 + i % 80), 100}, tick + 100);
  }
  Encode(state, song.list, 120, 480);
}
BENCHMARK(BM_SongOfShortNotes)->Unit(benchmark::kMillisecond);

// One long note followed by 500,000 modulation events one clock apart:
// every one splits the note again and adds a copy to the working list.
void BM_ModulationRun(benchmark::State& state) {
  OwnedEvents song;
  constexpr std::uint32_t kEvents = 500000;
  song.Add(0, {0x90, 60, 100}, (kEvents + 2) * 20);
  for (std::uint32_t i = 1; i <= kEvents; ++i) song.Add(i * 20, {0xB0, 1, static_cast<std::uint8_t>(i % 128)});
  Encode(state, song.list, 120, 480);
}
BENCHMARK(BM_ModulationRun)->Unit(benchmark::kMillisecond);

// A 3-event file: one note to the largest tick at the fastest clock; its
// continuations fill the stream until the 16 MiB limit stops the build.
void BM_HeldNoteToTheLimit(benchmark::State& state) {
  OwnedEvents song;
  song.Add(0, {0x90, 60, 100}, 0x7FFFFFFF);
  song.Add(0, {0x91, 61, 100}, 0x7FFFFFFF);
  song.Add(0, {0x92, 62, 100}, 0x7FFFFFFF);
  Encode(state, song.list, 4370, 24);
}
BENCHMARK(BM_HeldNoteToTheLimit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanex
