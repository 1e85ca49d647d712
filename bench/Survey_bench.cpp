// The channel survey: one read, then every channel with notes converted on
// its own (pipeline and QB-1 check) and the suggestion confirmed.
//   BM_Survey/generated_20KB   a song of about 20 KB built here: eight
//                              channels of chords and runs, program changes
//   BM_Survey/largest          the largest file scripts/worst-cases wrote
//                              into bench/generated/ (or ORVANEX_WORST_CASES)
//   BM_SurveyChoice/...        one conversion of channels 1 to 4 of a song
//                              read once: what the dialog's summary line
//                              costs per tick
//   BM_SurveyBound/NAME        the small MIDI files of fuzz/regressions/common
//                              and fuzz/regressions/fuzz_survey whose held
//                              notes last for weeks (2 KB that make 300,000
//                              VELM notes; 106 bytes whose 49-day notes fill
//                              a channel's sequence data nearly to its
//                              ceiling, 3 million VELM notes): each survey must
//                              stay within kBoundSeconds and the process
//                              within kBoundPeakMB, or the run is an error

#include <algorithm>
#include <benchmark/benchmark.h>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>

#include "survey/ChannelSurvey.h"
#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::Bytes;

Bytes TwentyKilobyteSong() {
  test::TrackBuilder t;
  t.Delta(0).Tempo(500000);
  for (int c = 0; c < 8; ++c) t.Delta(0).Program(c, c * 9);
  for (int i = 0; i < 2600; ++i) {
    const int c = i % 8;
    const int key = 36 + (i * 7) % 60;
    t.Delta(i % 2 == 0 ? 120 : 0).NoteOn(c, key, 90);
    t.Delta(60).NoteOff(c, key);
    if (i % 400 == 399) t.Delta(0).Program(c, (i / 400) * 5);
  }
  t.Delta(0).EndOfTrack();
  return test::SmfBuilder(0, 480).Track(t).Build();
}

Bytes LargestGenerated(std::string& name) {
  const char* env = std::getenv("ORVANEX_WORST_CASES");
  const std::filesystem::path folder =
      env != nullptr ? std::filesystem::path(env) : std::filesystem::path(__FILE__).parent_path() / "generated";
  std::error_code error;
  std::filesystem::path largest;
  std::uintmax_t size = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".mid" && entry.file_size() > size) {
      size = entry.file_size();
      largest = entry.path();
    }
  }
  if (largest.empty()) return {};
  name = largest.filename().string();
  std::ifstream in(largest, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void RunSurvey(benchmark::State& state, const Bytes& smf) {
  std::uint32_t notes = 0;
  for (auto _ : state) {
    SurveyedSong song;
    if (!song.Read(smf.data(), smf.size())) {
      state.SkipWithError("the file is refused");
      return;
    }
    const SongSurvey survey = song.Survey();
    notes = 0;
    for (const ChannelSurveyLine& line : survey.channels) notes += line.midiNotes;
    benchmark::DoNotOptimize(survey.suggestion);
  }
  state.counters["smf_KB"] = static_cast<double>(smf.size()) / 1000.0;
  state.counters["midi_notes"] = notes;
}

// The survey's ceilings for the regression songs. A survey converts each
// channel with notes on its own and then its suggestion (unless that is one
// channel, converted already), one conversion at a time, each bounded by the
// sequence ceiling: so the time is bounded per conversion and the memory as
// one conversion's. The bounds are about three times the time and four times
// the memory a release build measured for the worst (0.19 s a conversion:
// three channels of 49-day notes, 3 million VELM notes each; 63 MB).
constexpr double kBoundSecondsPerConversion = 0.5;
constexpr double kBoundPeakMB = 256;

double PeakMegabytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_SurveyBound(benchmark::State& state, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes smf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  double longest = 0;
  int conversions = 1;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    SurveyedSong song;
    if (song.Read(smf.data(), smf.size())) {
      const SongSurvey survey = song.Survey();
      conversions = static_cast<int>(std::count_if(survey.channels.begin(), survey.channels.end(),
                                                   [](const ChannelSurveyLine& l) { return l.alone.mask != 0; })) +
                    (std::popcount(survey.suggestion) > 1 ? 1 : 0);
      benchmark::DoNotOptimize(survey.suggestion);
    }
    longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["smf_KB"] = static_cast<double>(smf.size()) / 1000.0;
  state.counters["longest_s"] = longest;
  state.counters["conversions"] = conversions;
  state.counters["s_per_conversion"] = longest / std::max(conversions, 1);
  state.counters["peak_MB"] = PeakMegabytes();
  if (longest > kBoundSecondsPerConversion * std::max(conversions, 1))
    state.SkipWithError("a survey took longer than its bound");
  if (PeakMegabytes() > kBoundPeakMB) state.SkipWithError("the survey's memory passed its bound");
}

// One benchmark per small MIDI regression song.
const bool kBoundsRegistered = [] {
  const auto regressions = std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" / "regressions";
  for (const char* folder : {"common", "fuzz_survey"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(regressions / folder, error))
      if (entry.path().extension() == ".mid" && entry.file_size() <= 4096)
        benchmark::RegisterBenchmark(("BM_SurveyBound/" + entry.path().stem().string()).c_str(), BM_SurveyBound,
                                     entry.path())
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
  }
  return true;
}();

void BM_Survey_Generated20KB(benchmark::State& state) {
  static const Bytes smf = TwentyKilobyteSong();
  RunSurvey(state, smf);
}
BENCHMARK(BM_Survey_Generated20KB)->Name("BM_Survey/generated_20KB")->Unit(benchmark::kMillisecond);

// Runs `run` on the largest song scripts/worst-cases made, labelled with its
// name.
void OnLargest(benchmark::State& state, void (*run)(benchmark::State&, const Bytes&)) {
  static std::string name;
  static const Bytes smf = LargestGenerated(name);
  if (smf.empty()) {
    state.SkipWithError("no generated songs: run scripts/worst-cases");
    return;
  }
  state.SetLabel(name);
  run(state, smf);
}

void BM_Survey_Largest(benchmark::State& state) { OnLargest(state, RunSurvey); }
BENCHMARK(BM_Survey_Largest)->Name("BM_Survey/largest")->Unit(benchmark::kMillisecond)->Iterations(3);

void RunChoice(benchmark::State& state, const Bytes& smf) {
  SurveyedSong song;
  if (!song.Read(smf.data(), smf.size())) {
    state.SkipWithError("the file is refused");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(song.Convert(0x000F).velmNotes);
}

void BM_SurveyChoice_Generated20KB(benchmark::State& state) {
  static const Bytes smf = TwentyKilobyteSong();
  RunChoice(state, smf);
}
BENCHMARK(BM_SurveyChoice_Generated20KB)->Name("BM_SurveyChoice/generated_20KB")->Unit(benchmark::kMillisecond);

void BM_SurveyChoice_Largest(benchmark::State& state) { OnLargest(state, RunChoice); }
BENCHMARK(BM_SurveyChoice_Largest)->Name("BM_SurveyChoice/largest")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace orvanex
