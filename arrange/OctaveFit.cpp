#include "arrange/OctaveFit.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace orvanex {

namespace {

using Phrase = OctavePhrase;

// The shift (in octaves) that puts the phrase into [lo, hi] with the
// smallest move, or, when none does, the one that holds the most notes.
struct Shift {
  int octaves = 0;
  int outside = 0;  // notes still outside, folded one by one
};

int FloorOctaves(int semitones) { return semitones >= 0 ? semitones / 12 : -((-semitones + 11) / 12); }

// The smallest whole-octave shift that puts the whole phrase into [lo, hi]:
// from ceil((lo - low) / 12) to floor((hi - high) / 12), the one nearest 0.
// Whether there is one does not depend on the window (each is the one
// before moved by an octave).
std::optional<int> WholeShift(const Phrase& p, int lo, int hi) {
  const int fromWhole = -FloorOctaves(p.low - lo), toWhole = FloorOctaves(hi - p.high);
  if (fromWhole > toWhole) return std::nullopt;
  return fromWhole > 0 ? fromWhole : (toWhole < 0 ? toWhole : 0);
}

constexpr int kMost = 10;  // octaves either way
constexpr int kLowest = -kMost - (kWindowCount - 1);

// For a phrase wider than the window: how many of its notes each shift k
// puts into window 0 (at [k - kLowest]). The shifts that put one note
// inside are a run of k; a difference array counts them all in one pass.
// Window w's count at k is window 0's at k - w.
using InsideCounts = std::array<int, kMost - kLowest + 1>;
InsideCounts InsideWindowZero(const std::vector<VoiceNote>& voice, const Phrase& p) {
  int steps[kMost - kLowest + 2] = {};
  for (std::size_t i = p.begin; i < p.end; ++i) {
    const int key = voice[i].note.key;
    const int from = std::max(kLowest, -FloorOctaves(key - WindowLowKey(0)));  // ceil((lo - key) / 12)
    const int to = std::min(kMost, FloorOctaves(WindowHighKey(0) - key));
    if (from > to) continue;
    ++steps[from - kLowest];
    --steps[to - kLowest + 1];
  }
  InsideCounts inside{};
  int running = 0;
  for (int j = 0; j <= kMost - kLowest; ++j) inside[static_cast<std::size_t>(j)] = running += steps[j];
  return inside;
}

// The shift of a wide phrase into window w that holds the most notes (ties:
// the smallest move).
Shift WideShift(const Phrase& p, const InsideCounts& inside, int w) {
  const int notes = static_cast<int>(p.end - p.begin);
  Shift best{0, INT_MAX};
  for (int k = -kMost; k <= kMost; ++k) {
    const int outside = notes - inside[static_cast<std::size_t>(k - w - kLowest)];
    if (outside < best.outside || (outside == best.outside && std::abs(k) < std::abs(best.octaves)))
      best = {k, outside};
  }
  return best;
}

Shift BestShift(const std::vector<VoiceNote>& voice, const Phrase& p, int w) {
  if (const std::optional<int> whole = WholeShift(p, WindowLowKey(w), WindowHighKey(w))) return {*whole, 0};
  return WideShift(p, InsideWindowZero(voice, p), w);
}

// The QB-1's order of candidates from the preferred window p (window 1 for a
// voice that allows none, as the QB-1 takes it).
int CandidateOrder(std::uint8_t flags, int (&order)[kWindowCount]) {
  const int p = flags & 3;
  int count = 0;
  for (const int w : {p, p + 1, p - 1, p + 2, p - 2, p + 3, p - 3})
    if (w >= 0 && w < kWindowCount && (flags & (0x10 << w)) != 0) order[count++] = w;
  if (count == 0) order[count++] = 1;
  return count;
}

std::vector<Phrase> PhrasesOf(const std::vector<VoiceNote>& voice) {
  std::vector<Phrase> phrases;
  for (std::size_t i = 0; i < voice.size(); ++i) {
    if (phrases.empty() || voice[i].note.start - voice[i - 1].note.end >= kPhraseRest ||
        std::abs(voice[i].note.key - voice[i - 1].note.key) > kPhraseLeap) {
      if (!phrases.empty()) phrases.back().end = i;
      phrases.push_back({i, i});
    }
    Phrase& p = phrases.back();
    p.low = std::min<int>(p.low, voice[i].note.key);
    p.high = std::max<int>(p.high, voice[i].note.key);
  }
  if (!phrases.empty()) phrases.back().end = voice.size();
  return phrases;
}

WindowCosts CostsOf(const std::vector<VoiceNote>& voice, const std::vector<Phrase>& phrases) {
  WindowCosts costs{};
  const auto add = [&](int w, const Phrase& p, const Shift& s) {
    costs[static_cast<std::size_t>(w)] +=
        static_cast<long>(s.octaves != 0 ? (p.end - p.begin) * std::abs(s.octaves) : 0) + 2L * s.outside;
  };
  for (const Phrase& p : phrases) {
    if (WholeShift(p, WindowLowKey(0), WindowHighKey(0))) {
      for (int w = 0; w < kWindowCount; ++w) add(w, p, {*WholeShift(p, WindowLowKey(w), WindowHighKey(w)), 0});
      continue;
    }
    const InsideCounts inside = InsideWindowZero(voice, p);
    for (int w = 0; w < kWindowCount; ++w) add(w, p, WideShift(p, inside, w));
  }
  return costs;
}

}  // namespace

OctaveFitPlan PlanOctaveFit(const std::vector<VoiceNote>& voice) {
  OctaveFitPlan plan;
  plan.phrases = PhrasesOf(voice);
  plan.costs = CostsOf(voice, plan.phrases);
  return plan;
}

int CheapestWindow(const WindowCosts& costs, std::uint8_t windowFlags) {
  int order[kWindowCount];
  const int count = CandidateOrder(windowFlags, order);
  int best = order[0];
  for (int i = 1; i < count; ++i)
    if (costs[order[i]] < costs[best]) best = order[i];
  return best;
}

OctaveFit FitOctaves(std::vector<VoiceNote>& voice, std::uint8_t windowFlags) {
  return FitOctaves(voice, windowFlags, PlanOctaveFit(voice));
}

OctaveFit FitOctaves(std::vector<VoiceNote>& voice, std::uint8_t windowFlags, const OctaveFitPlan& plan) {
  OctaveFit fit;
  const std::vector<Phrase>& phrases = plan.phrases;
  fit.phrases = static_cast<std::uint32_t>(phrases.size());
  fit.window = CheapestWindow(plan.costs, windowFlags);
  const int lo = WindowLowKey(fit.window), hi = WindowHighKey(fit.window);
  for (const Phrase& p : phrases) {
    const Shift s = BestShift(voice, p, fit.window);
    if (s.octaves != 0) {
      ++fit.phrasesMoved;
      fit.notesMoved += static_cast<std::uint32_t>(p.end - p.begin);
    }
    fit.notesFolded += static_cast<std::uint32_t>(s.outside);
    for (std::size_t i = p.begin; i < p.end; ++i) {
      int key = voice[i].note.key + 12 * s.octaves;
      int octaves = s.octaves;
      while (key < lo) key += 12, ++octaves;
      while (key > hi) key -= 12, --octaves;
      VoiceNote& n = voice[i];
      n.folded = octaves != s.octaves;
      n.key = static_cast<std::uint8_t>(key);
      n.octaves = octaves;
    }
  }
  return fit;
}

}  // namespace orvanex
