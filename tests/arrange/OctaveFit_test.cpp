/*
 * Runs FitOctaves over short voices built from key lists and checks the window it picks, the keys
 * that result and its counts of phrases, moved notes and folded notes. Line turns a key list into
 * timed notes, FitOctaves changes those notes in place, and Keys reads them back for comparison.
 */
#include "arrange/OctaveFit.h"

#include <gtest/gtest.h>
#include <vector>

namespace orvanex {
namespace {

constexpr std::uint8_t kAllWindows = 0xF1;  // windows 0 to 3, window 1 preferred
// The high digit has one bit per allowed window and the low digit names the preferred one, so 0x2
// leaves window 1 alone.
constexpr std::uint8_t kOnlyWindow1 = 0x21;

// Notes 200 ms apart (each 150 ms long), keys as given; -1 leaves a rest.
std::vector<VoiceNote> Line(const std::vector<int>& keys) {
  std::vector<VoiceNote> voice;
  double at = 0;
  for (const int key : keys) {
    at += 200000;
    if (key < 0) {
      // Added to the usual 200 ms step: the notes around a rest have 550 ms of silence between
      // them, against 50 ms elsewhere.
      at += 300000;
      continue;
    }
    VoiceNote n;
    n.note.start = at;
    n.note.end = at + 150000;
    n.note.key = static_cast<std::uint8_t>(key);
    n.key = n.note.key;
    voice.push_back(n);
  }
  return voice;
}

std::vector<int> Keys(const std::vector<VoiceNote>& voice) {
  std::vector<int> keys;
  for (const VoiceNote& n : voice) keys.push_back(n.key);
  return keys;
}

TEST(FitOctaves, MovesWholePhrasesIntoOneWindow) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::uint8_t flags;
    int window;
    std::vector<int> fitted;
    // Folded notes do not count as moved: in the last case 40, 45, 85 and 90 shift by an octave,
    // giving folded 4 and moved 0.
    std::uint32_t phrases, moved, folded;
  };
  const std::vector<Case> cases = {
      {"a line that fits stays", {64, 67, 71, 72}, kAllWindows, 1, {64, 67, 71, 72}, 1, 0, 0},
      {"a bass below every window moves up by whole octaves",
       {24, 26, 28, 31, 28},
       kAllWindows,
       0,
       {48, 50, 52, 55, 52},
       1,
       5,
       0},
      {"a voice with one window moves a high line down", {88, 90, 91, 93}, kOnlyWindow1, 1, {76, 78, 79, 81}, 1, 4, 0},
      {"a rest and a leap of more than a fifth start phrases: each moves on its own",
       {30, 33, -1, 60, 62, 88, 90},
       kOnlyWindow1,
       1,
       {54, 57, 60, 62, 76, 78},
       3,
       4,
       0},
      {"a phrase wider than the window folds the notes it cannot hold",
       {40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90},
       kAllWindows,
       1,
       {52, 57, 50, 55, 60, 65, 70, 75, 80, 73, 78},
       1,
       0,
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<VoiceNote> voice = Line(c.keys);
    const OctaveFit fit = FitOctaves(voice, c.flags);
    EXPECT_EQ(fit.window, c.window);
    EXPECT_EQ(Keys(voice), c.fitted);
    EXPECT_EQ(fit.phrases, c.phrases);
    EXPECT_EQ(fit.notesMoved, c.moved);
    EXPECT_EQ(fit.notesFolded, c.folded);
    for (const VoiceNote& n : voice) {
      EXPECT_GE(n.key, WindowLowKey(fit.window));
      EXPECT_LE(n.key, WindowHighKey(fit.window));
      // note.key keeps the source key, so a shift must be whole octaves: 24 fitted to 48 needs
      // octaves to be 2.
      EXPECT_EQ(n.key, n.note.key + 12 * n.octaves);
    }
  }
}

}  // namespace
}  // namespace orvanex
