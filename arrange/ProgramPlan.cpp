#include "arrange/ProgramPlan.h"

#include <algorithm>

#include "pipeline/VoiceSlotTable.h"

namespace orvanex {

namespace {

// A voice's changes: before which note, to which program; by note.
using Switches = std::vector<std::pair<std::size_t, std::uint8_t>>;

// The voice played from its first program with these changes.
VoicePrograms Walk(const std::vector<VoiceNote>& voice, std::uint8_t first, const Switches& switches) {
  VoicePrograms plan;
  plan.first = first;
  std::uint8_t current = first;
  auto next = switches.begin();
  for (std::size_t i = 0; i < voice.size(); ++i) {
    const VoiceNote& n = voice[i];
    if (next != switches.end() && next->first == i) {
      current = next->second;
      plan.changes.push_back({i, current, n.note.start / 1e6, 0});
      ++next;
    }
    if (!plan.changes.empty()) ++plan.changes.back().notes;
    const std::uint8_t own = n.note.program & 0x7F;
    if (own == current) {
      ++plan.matched;
      continue;
    }
    auto r = std::find_if(plan.replaced.begin(), plan.replaced.end(),
                          [&](const ProgramReplaced& x) { return x.program == own && x.plays == current; });
    if (r == plan.replaced.end()) r = plan.replaced.insert(plan.replaced.end(), {own, current, 0});
    ++r->notes;
  }
  return plan;
}

// Where a change to `program` (held by no slot) gains the voice most notes
// that play their own program: it lasts to the voice's next change, and
// gains its notes of `program` there less those of the program it
// replaces. Of equal gains the earliest; {0, -} when none gains.
std::pair<long, std::size_t> BestSwitch(const std::vector<VoiceNote>& voice, std::uint8_t first,
                                        const Switches& switches, std::uint8_t program, double changesFrom) {
  std::vector<std::uint8_t> current(voice.size());
  std::vector<bool> switchAt(voice.size());
  std::uint8_t in = first;
  auto next = switches.begin();
  for (std::size_t i = 0; i < voice.size(); ++i) {
    if (next != switches.end() && next->first == i) {
      in = next->second;
      switchAt[i] = true;
      ++next;
    }
    current[i] = in;
  }
  long gain = 0, best = 0;
  std::size_t at = voice.size();
  for (std::size_t i = voice.size(); i-- > 0;) {
    const std::uint8_t own = voice[i].note.program & 0x7F;
    gain += (own == program ? 1 : 0) - (own == current[i] ? 1 : 0);
    if (own == program && !switchAt[i] && voice[i].note.start >= changesFrom && gain > 0 && gain >= best) {
      best = gain;
      at = i;
    }
    if (switchAt[i]) gain = 0;
  }
  return {best, at};
}

struct Candidate {
  int voice = 0;
  std::uint8_t program = 0;
  std::uint32_t notes = 0;
};

}  // namespace

std::uint32_t VoicePrograms::Replaced() const {
  std::uint32_t notes = 0;
  for (const ProgramReplaced& r : replaced) notes += r.notes;
  return notes;
}

std::array<VoicePrograms, kVoices> PlanPrograms(const std::array<std::vector<VoiceNote>, kVoices>& voices,
                                                const std::array<std::uint8_t, kVoices>& first, double changesFrom) {
  VoiceSlotTable slots;
  for (int v = 0; v < kVoices; ++v) {
    const std::uint8_t program = voices[v].empty() ? 0 : first[v];
    if (slots.FindSlotByProgram(program) < 0) slots.Set(slots.FindFreeSlot(), 0, program);
  }

  std::vector<Candidate> candidates;
  for (int v = 0; v < kVoices; ++v) {
    std::array<std::uint32_t, 128> count{};
    for (const VoiceNote& n : voices[v])
      if (n.note.start >= changesFrom) ++count[n.note.program & 0x7F];
    for (int program = 0; program < 128; ++program)
      if (count[program] > 0 && slots.FindSlotByProgram(static_cast<std::uint8_t>(program)) < 0)
        candidates.push_back({v, static_cast<std::uint8_t>(program), count[program]});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.notes > b.notes; });

  std::array<Switches, kVoices> switches;
  for (const Candidate& c : candidates) {
    if (slots.FindSlotByProgram(c.program) >= 0) continue;  // another voice's already
    const int free = slots.FindFreeSlot();
    if (free < 0) break;
    Switches& own = switches[c.voice];
    const auto [gain, at] = BestSwitch(voices[c.voice], first[c.voice], own, c.program, changesFrom);
    if (gain <= 0) continue;
    own.insert(std::upper_bound(own.begin(), own.end(), std::make_pair(at, c.program)), {at, c.program});
    slots.Set(free, 0, c.program);
  }

  std::array<VoicePrograms, kVoices> plans;
  for (int v = 0; v < kVoices; ++v) plans[v] = Walk(voices[v], first[v], switches[v]);
  return plans;
}

}  // namespace orvanex
