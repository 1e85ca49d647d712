#include "arrange/OctaveFit.h"

#include <algorithm>
#include <climits>

namespace orvanex {

namespace {

struct Phrase {
  std::size_t begin = 0, end = 0;  // notes [begin, end)
  int low = 127, high = 0;
};

// The shift (in octaves) that puts the phrase into [lo, hi] with the
// smallest move, or, when none does, the one that holds the most notes.
struct Shift {
  int octaves = 0;
  int outside = 0;  // notes still outside, folded one by one
};

Shift BestShift(const std::vector<VoiceNote>& voice, const Phrase& p, int lo, int hi) {
  Shift best{0, INT_MAX};
  for (int k = -10; k <= 10; ++k) {
    int outside = 0;
    if (p.low + 12 * k >= lo && p.high + 12 * k <= hi) {
      outside = 0;
    } else {
      for (std::size_t i = p.begin; i < p.end; ++i) {
        const int key = voice[i].note.key + 12 * k;
        if (key < lo || key > hi) ++outside;
      }
    }
    if (outside < best.outside || (outside == best.outside && std::abs(k) < std::abs(best.octaves)))
      best = {k, outside};
  }
  return best;
}

// The QB-1's order of candidates from the preferred window p.
std::vector<int> CandidateOrder(std::uint8_t flags) {
  const int p = flags & 3;
  std::vector<int> order;
  for (const int w : {p, p + 1, p - 1, p + 2, p - 2, p + 3, p - 3})
    if (w >= 0 && w < kWindowCount && (flags & (0x10 << w)) != 0) order.push_back(w);
  if (order.empty()) order.push_back(1);  // a voice that allows none: window 1, as the QB-1 takes it
  return order;
}

}  // namespace

OctaveFit FitOctaves(std::vector<VoiceNote>& voice, std::uint8_t windowFlags) {
  OctaveFit fit;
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
  fit.phrases = static_cast<std::uint32_t>(phrases.size());

  // The window needing the fewest notes moved, folded notes weighing double.
  long bestCost = LONG_MAX;
  for (const int w : CandidateOrder(windowFlags)) {
    long cost = 0;
    for (const Phrase& p : phrases) {
      const Shift s = BestShift(voice, p, WindowLowKey(w), WindowHighKey(w));
      cost += static_cast<long>(s.octaves != 0 ? (p.end - p.begin) * std::abs(s.octaves) : 0) + 2L * s.outside;
    }
    if (cost < bestCost) {
      bestCost = cost;
      fit.window = w;
    }
  }
  const int lo = WindowLowKey(fit.window), hi = WindowHighKey(fit.window);
  for (const Phrase& p : phrases) {
    const Shift s = BestShift(voice, p, lo, hi);
    if (s.octaves != 0) {
      ++fit.phrasesMoved;
      fit.notesMoved += static_cast<std::uint32_t>(p.end - p.begin);
    }
    for (std::size_t i = p.begin; i < p.end; ++i) {
      int key = voice[i].note.key + 12 * s.octaves;
      int octaves = s.octaves;
      while (key < lo) key += 12, ++octaves;
      while (key > hi) key -= 12, --octaves;
      if (octaves != s.octaves) {
        voice[i].folded = true;
        ++fit.notesFolded;
      }
      voice[i].key = static_cast<std::uint8_t>(key);
      voice[i].octaves = octaves;
    }
  }
  return fit;
}

}  // namespace orvanex
