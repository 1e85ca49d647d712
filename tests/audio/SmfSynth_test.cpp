// The synthesiser kept from one song to the next: a sound font loaded once
// (ahead of Play), then each song from its start on the same synthesiser.
#include "audio/SmfSynth.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "audio/SoundFont.h"
#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::SmfBuilder;
using test::TrackBuilder;

// One note from `startTicks` (480 a quarter, tempo 120: 1.04 ms a tick) for
// a quarter note.
std::vector<std::uint8_t> OneNoteAt(int startTicks, int key) {
  TrackBuilder track;
  track.Delta(0).Tempo(500000).Delta(0).Program(0, 0);
  track.Delta(static_cast<std::uint32_t>(startTicks)).NoteOn(0, key, 100).Delta(480).NoteOff(0, key).Delta(0).EndOfTrack();
  return SmfBuilder(0, 480).Track(track).Build();
}

std::vector<std::int16_t> RenderAll(SmfSynth& synth) {
  std::vector<std::int16_t> samples;
  std::vector<std::int16_t> block(2 * 1024);
  while (const std::size_t n = synth.Render(block.data(), 1024))
    samples.insert(samples.end(), block.begin(), block.begin() + 2 * static_cast<std::ptrdiff_t>(n));
  return samples;
}

// The first frame whose sample is not silent.
std::size_t FirstSound(const std::vector<std::int16_t>& samples) {
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (samples[i] > 8 || samples[i] < -8) return i / 2;
  return samples.size() / 2;
}

TEST(SmfSynthTest, ALoadedFontPlaysEachSongFromItsStart) {
  const auto font = FindSoundFont(DefaultSoundFontPaths());
  if (!font) GTEST_SKIP() << kNoSoundFont;
  std::string reason;
  const std::vector<std::uint8_t> first = OneNoteAt(480, 60), second = OneNoteAt(960, 67);
  auto loaded = SmfSynth::OpenFont(*font, &reason);
  ASSERT_TRUE(loaded) << reason;
  std::int16_t block[64];
  EXPECT_EQ(loaded->Render(block, 32), 0u);  // no song yet

  ASSERT_TRUE(loaded->Restart(first, &reason)) << reason;
  const std::vector<std::int16_t> once = RenderAll(*loaded);
  auto fresh = SmfSynth::Open(first, *font, &reason);
  ASSERT_TRUE(fresh) << reason;
  EXPECT_EQ(once, RenderAll(*fresh));  // the same as a synthesiser of its own

  // The next song starts from its own beginning, its note where it lies
  // (0.5 s then 1.0 s, within a block), nothing left of the last song.
  ASSERT_TRUE(loaded->Restart(second, &reason)) << reason;
  EXPECT_EQ(loaded->Frames(), 0u);
  const std::vector<std::int16_t> next = RenderAll(*loaded);
  EXPECT_NEAR(static_cast<double>(FirstSound(once)), 0.5 * SmfSynth::kSampleRate, 1024 + 64);
  EXPECT_NEAR(static_cast<double>(FirstSound(next)), 1.0 * SmfSynth::kSampleRate, 1024 + 64);
}

}  // namespace
}  // namespace orvanex
