#include "arrange/VoiceSpread.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace orvanex {

namespace {

constexpr double kGroupMicros = 10000;  // onsets within 10 ms sound as one

struct Voice {
  std::vector<VoiceNote>& notes;
  [[nodiscard]] bool Sounding(double at) const { return !notes.empty() && notes.back().note.end > at; }
  [[nodiscard]] std::optional<std::uint8_t> LastKey() const {
    if (notes.empty()) return std::nullopt;
    return notes.back().note.key;
  }
};

class Spreader {
 public:
  Spreader(VoiceSpread& out, double clock) : out_(out), clock_(clock) {}

  void Group(std::vector<SongNote>& all) {
    if (all.empty()) return;
    ++out_.onsetGroups;
    // Unison doublings once: of each key, a note of a channel that doubles
    // none first, then the longest.
    std::sort(all.begin(), all.end(), [](const SongNote& a, const SongNote& b) {
      if (a.key != b.key) return a.key > b.key;
      if (a.doubling != b.doubling) return !a.doubling;
      return a.end - a.start > b.end - b.start;
    });
    // The group's notes and its doubling's, in buffers kept from group to group.
    std::vector<SongNote>& notes = notes_;
    std::vector<SongNote>& doubling = doubling_;
    notes.clear();
    doubling.clear();
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (i > 0 && all[i - 1].key == all[i].key) {
        ++out_.doubled;
        out_.leftOut.push_back(all[i]);
        continue;
      }
      ++distinct;
      (all[i].doubling ? doubling : notes).push_back(all[i]);
    }
    out_.distinctNotes += static_cast<std::uint32_t>(distinct);
    out_.voiceLimit += static_cast<std::uint32_t>(std::min<std::size_t>(distinct, kVoices));
    // Where the doubled part is silent, its double stands in for it.
    if (notes.empty()) notes.swap(doubling);
    Choose(notes);
    const double at = notes.front().start;
    const bool melodyHigher = melody().Sounding(at) && *melody().LastKey() > notes.front().key;
    // Choose left at most four.
    std::array<bool, kVoices> placed{};
    // The melody: the group's highest note.
    if (!melodyHigher && Place(kMelodyVoice, notes[0])) placed[0] = true;
    // The bass: the lowest of two or more, or a lone note under the melody.
    const std::size_t low = notes.size() - 1;
    if (!placed[low] && (low > 0 || melodyHigher) && Place(kBassVoice, notes[low])) placed[low] = true;
    // The fills, from the top: a free fill voice first, else the one whose
    // note began first; then a free melody or bass voice.
    for (std::size_t i = 0; i < notes.size(); ++i) {
      if (placed[i]) continue;
      placed[i] = PlaceFill(notes[i]);
      if (!placed[i]) {
        ++out_.dropped;
        out_.leftOut.push_back(notes[i]);
      }
    }
    // A doubling's own keys, where a voice is free.
    for (const SongNote& n : doubling) {
      bool taken = false;
      for (const SongNote& k : notes) taken = taken || k.key == n.key;
      if (taken) continue;
      for (const int v : {kFillVoice, kDrumOrFillVoice, kBassVoice, kMelodyVoice}) {
        if ((v == kDrumOrFillVoice && drums_) || Voice{out_.voices[v]}.Sounding(n.start)) continue;
        if (Place(v, n)) {
          taken = true;
          break;
        }
      }
      if (!taken) {
        ++out_.doubled;
        out_.leftOut.push_back(n);
      }
    }
  }

  // Percussion: one voice of its own, every onset of it.
  void Drum(const SongNote& note) {
    if (Place(kDrumOrFillVoice, note)) return;
    ++out_.dropped;
    out_.leftOut.push_back(note);
  }
  void SetDrums(bool drums) { drums_ = drums; }

 private:
  Voice melody() { return {out_.voices[kMelodyVoice]}; }

  // More than four notes: the highest and the lowest, then between them the
  // pitch classes not yet taken, from the top, then the rest from the top.
  void Choose(std::vector<SongNote>& notes) {
    if (notes.size() <= static_cast<std::size_t>(kVoices)) return;
    std::vector<SongNote> kept{notes.front()};
    std::vector<bool> taken(notes.size(), false);
    taken.front() = taken.back() = true;
    unsigned classes = (1u << (notes.front().key % 12)) | (1u << (notes.back().key % 12));
    for (std::size_t i = 1; i + 1 < notes.size() && kept.size() + 1 < static_cast<std::size_t>(kVoices); ++i) {
      if ((classes >> (notes[i].key % 12)) & 1u) continue;
      classes |= 1u << (notes[i].key % 12);
      taken[i] = true;
      kept.push_back(notes[i]);
    }
    for (std::size_t i = 1; i + 1 < notes.size() && kept.size() + 1 < static_cast<std::size_t>(kVoices); ++i) {
      if (taken[i]) continue;
      taken[i] = true;
      kept.push_back(notes[i]);
    }
    out_.doubled += static_cast<std::uint32_t>(notes.size() - kept.size() - 1);
    for (std::size_t i = 0; i < notes.size(); ++i)
      if (!taken[i]) out_.leftOut.push_back(notes[i]);
    std::sort(kept.begin(), kept.end(), [](const SongNote& a, const SongNote& b) { return a.key > b.key; });
    kept.push_back(notes.back());
    notes = std::move(kept);
  }

  bool PlaceFill(const SongNote& note) {
    int order[2] = {kFillVoice, kDrumOrFillVoice};
    const int fills = drums_ ? 1 : 2;
    // Free fill voices first, nearest in pitch.
    const auto before = [&](int a, int b) {
      const Voice va{out_.voices[a]}, vb{out_.voices[b]};
      const bool fa = !va.Sounding(note.start), fb = !vb.Sounding(note.start);
      if (fa != fb) return fa;
      if (!fa) return va.notes.back().note.start < vb.notes.back().note.start;
      const int da = va.LastKey() ? std::abs(*va.LastKey() - note.key) : 0;
      const int db = vb.LastKey() ? std::abs(*vb.LastKey() - note.key) : 0;
      return da < db;
    };
    if (fills == 2 && before(order[1], order[0])) std::swap(order[0], order[1]);
    for (int i = 0; i < fills; ++i)
      if (Place(order[i], note)) return true;
    for (const int v : {kMelodyVoice, kBassVoice}) {
      if (Voice{out_.voices[v]}.Sounding(note.start)) continue;
      // A free melody voice takes only what lies above its last note, a
      // free bass only what lies below, so that neither crosses the fills.
      const auto last = Voice{out_.voices[v]}.LastKey();
      if (last && (v == kMelodyVoice ? note.key < *last : note.key > *last)) continue;
      if (Place(v, note)) return true;
    }
    return false;
  }

  // Puts the note on voice v, cutting the voice's sounding note short where
  // that keeps it a clock long.
  bool Place(int v, const SongNote& note) {
    std::vector<VoiceNote>& voice = out_.voices[v];
    if (!voice.empty()) {
      SongNote& last = voice.back().note;
      if (note.start < last.start + clock_) return false;
      if (last.end > note.start) {
        last.end = note.start;
        voice.back().cut = true;
      }
    }
    VoiceNote placed;
    placed.note = note;
    if (placed.note.end < note.start + clock_) placed.note.end = note.start + clock_;
    placed.key = note.key;
    voice.push_back(placed);
    return true;
  }

  VoiceSpread& out_;
  double clock_;
  bool drums_ = false;
  std::vector<SongNote> notes_, doubling_;
};

}  // namespace

VoiceSpread SpreadVoices(const std::vector<SongNote>& notes, double clockMicros) {
  VoiceSpread out;
  Spreader spreader(out, clockMicros * 1.05);  // a little over a clock: the ticks round
  bool drums = false;
  for (const SongNote& n : notes) drums = drums || n.percussion;
  spreader.SetDrums(drums);
  std::vector<SongNote> group;
  for (const SongNote& n : notes) {
    if (n.percussion) {
      spreader.Drum(n);
      continue;
    }
    if (!group.empty() && n.start - group.front().start > kGroupMicros) {
      spreader.Group(group);
      group.clear();
    }
    group.push_back(n);
  }
  spreader.Group(group);
  return out;
}

}  // namespace orvanex
