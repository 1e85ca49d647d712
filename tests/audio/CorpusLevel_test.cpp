// The level of the sound over the corpus test's 31 songs with each General
// MIDI font installed: no sample at full scale, and the fonts about as loud
// as each other. Loudness is EBU R 128 integrated loudness, measured by
// libebur128. The songs are rendered as `smf2velm render SONG.mid -o
// SONG.wav` renders them (channels 1 to 4, every note).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ebur128.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

#include "audio/SmfSynth.h"
#include "audio/SongSound.h"
#include "roll/RollModel.h"
#include "tests/support/CorpusSongs.h"

namespace orvanex {
namespace {

namespace fs = std::filesystem;

struct Font {
  const char* package;
  const char* path;
};
constexpr Font kFonts[] = {
    {"timgm6mb-soundfont", "/usr/share/sounds/sf2/TimGM6mb.sf2"},
    {"fluid-soundfont-gm", "/usr/share/sounds/sf2/FluidR3_GM.sf2"},
};

struct Level {
  int peak = 0;                 // of the 16-bit samples, in magnitude
  double loudness = -HUGE_VAL;  // LUFS; -inf for silence
  double limiterGain = 1;       // the smallest gain the limiter applied
  std::string failure;
};

// The song's sound through the synthesiser, as render writes it.
Level Measure(const std::vector<std::uint8_t>& smf, const std::string& font) {
  Level level;
  std::string reason;
  const auto synth = SmfSynth::Open(smf, font, &reason);
  if (!synth) {
    level.failure = reason;
    return level;
  }
  ebur128_state* meter = ebur128_init(2, SmfSynth::kSampleRate, EBUR128_MODE_I);
  std::vector<std::int16_t> block(2 * 4096);
  while (const std::size_t n = synth->Render(block.data(), 4096)) {
    ebur128_add_frames_short(meter, block.data(), n);
    for (std::size_t i = 0; i < 2 * n; ++i) level.peak = std::max(level.peak, std::abs(static_cast<int>(block[i])));
  }
  ebur128_loudness_global(meter, &level.loudness);
  ebur128_destroy(&meter);
  level.limiterGain = synth->SmallestLimiterGain();
  return level;
}

double Db(int peak) { return 20 * std::log10(static_cast<double>(peak) / 32768); }

TEST(CorpusLevelTest, NoSampleAtFullScaleAndTheFontsAsLoudAsEachOther) {
  const fs::path folder = test::CorpusFolder();
  if (folder.empty()) GTEST_SKIP() << "the corpus has not been fetched (scripts/fetch-corpus)";
  std::vector<const Font*> fonts;
  for (const Font& font : kFonts)
    if (fs::is_regular_file(font.path)) fonts.push_back(&font);
  if (fonts.empty()) GTEST_SKIP() << "no General MIDI sound font installed";

  // The songs with a note on channels 1 to 4 (render says of the others
  // that they hold none, and they are silent).
  std::map<std::string, std::vector<std::uint8_t>> songs;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".mid") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> smf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::uint8_t> velm;
    const RollModel model = RollFromSmf(smf.data(), smf.size(), 0x000F, entry.path().string(), &velm);
    if (model.notes.empty()) continue;
    songs[entry.path().stem().string()] = SoundOf(velm, QbNoteSet::kAll).smf;
  }
  ASSERT_GE(songs.size(), 30u);

  // Four workers over every song and font, so as not to take the machine.
  struct Job {
    const std::vector<std::uint8_t>* smf;
    const Font* font;
    Level level;
  };
  std::vector<Job> jobs;
  for (const auto& [name, smf] : songs)
    for (const Font* font : fonts) jobs.push_back({&smf, font, {}});
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      for (std::size_t j; (j = next++) < jobs.size();) jobs[j].level = Measure(*jobs[j].smf, jobs[j].font->path);
    });
  for (std::thread& worker : workers) worker.join();

  // Per font: the mean loudness over the songs; the figures go to the log.
  std::map<const Font*, double> meanLoudness;
  std::map<const Font*, int> loudestPeak;
  std::size_t j = 0;
  for (const auto& [name, smf] : songs) {
    std::string line = name + ":";
    for (const Font* font : fonts) {
      const Level& level = jobs[j++].level;
      ASSERT_TRUE(level.failure.empty()) << level.failure;
      EXPECT_LT(level.peak, 32767) << name << " with " << font->package;
      EXPECT_TRUE(std::isfinite(level.loudness)) << name << " with " << font->package << " is silent";
      meanLoudness[font] += level.loudness / static_cast<double>(songs.size());
      loudestPeak[font] = std::max(loudestPeak[font], level.peak);
      char figures[96];
      std::snprintf(figures, sizeof figures, "  %s peak %.2f dBFS, %.2f LUFS, limiter %.2f dB", font->package,
                    Db(level.peak), level.loudness, 20 * std::log10(level.limiterGain));
      line += figures;
    }
    std::printf("%s\n", line.c_str());
  }
  for (const Font* font : fonts)
    std::printf("%s: loudest peak %.2f dBFS, mean loudness %.2f LUFS over %zu songs\n", font->package,
                Db(loudestPeak[font]), meanLoudness[font], songs.size());
  for (const Font* a : fonts)
    for (const Font* b : fonts)
      EXPECT_LE(std::fabs(meanLoudness[a] - meanLoudness[b]), 3.0) << a->package << " " << b->package;
}

}  // namespace
}  // namespace orvanex
