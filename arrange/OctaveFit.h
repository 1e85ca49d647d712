#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "arrange/VoiceSpread.h"

namespace orvanex {

// The QB-1 window w holds MIDI keys 37 + 12w to 72 + 12w (three octaves);
// the voice of a channel's first program allows some of the four windows
// (bit 4 + w of its window flags) and prefers one (bits 1-0).
inline constexpr int kWindowCount = 4;
[[nodiscard]] constexpr int WindowLowKey(int w) { return 37 + 12 * w; }
[[nodiscard]] constexpr int WindowHighKey(int w) { return 72 + 12 * w; }

// A rest this long or longer (microseconds) ends a phrase, and so does a
// leap of more than this many semitones.
inline constexpr double kPhraseRest = 100000;
inline constexpr int kPhraseLeap = 7;

struct OctaveFit {
  int window = 1;
  std::uint32_t phrases = 0;
  std::uint32_t phrasesMoved = 0;  // by whole octaves
  std::uint32_t notesMoved = 0;    // in the phrases moved
  std::uint32_t notesFolded = 0;   // single notes moved where their phrase could not fit
};

// Fits one voice into one window for the whole song: the window, among
// those `windowFlags` allows, that needs the fewest octave moves (ties: the
// QB-1's own order from the preferred window). Each phrase moves by whole
// octaves, as little as it can, so that it lies in the window; a phrase
// wider than the window moves to hold the most of its notes there, and its
// other notes are folded in by octaves. Sets each note's key and octaves.
OctaveFit FitOctaves(std::vector<VoiceNote>& voice, std::uint8_t windowFlags);

// What each window costs a voice: the notes its phrases move by octaves
// (each octave counted), folded notes counting double.
using WindowCosts = std::array<long, kWindowCount>;

// A voice's phrases (notes [begin, end), their lowest and highest key) and
// what each window costs, weighed once for the choice of its program and
// then its fit.
struct OctavePhrase {
  std::size_t begin = 0, end = 0;
  int low = 127, high = 0;
};
struct OctaveFitPlan {
  std::vector<OctavePhrase> phrases;
  WindowCosts costs{};
};
[[nodiscard]] OctaveFitPlan PlanOctaveFit(const std::vector<VoiceNote>& voice);

// FitOctaves with the voice's plan made already.
OctaveFit FitOctaves(std::vector<VoiceNote>& voice, std::uint8_t windowFlags, const OctaveFitPlan& plan);

// The window FitOctaves takes for a voice of these costs: the cheapest of
// those `windowFlags` allows, ties in the QB-1's order from the preferred.
[[nodiscard]] int CheapestWindow(const WindowCosts& costs, std::uint8_t windowFlags);

}  // namespace orvanex
