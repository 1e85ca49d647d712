#include "arrange/ProgramPlan.h"

#include <algorithm>
#include <optional>

#include "pipeline/VoiceSlotTable.h"

namespace orvanex {

namespace {

// A voice's changes: before which note, to which program; by note.
using Switches = std::vector<std::pair<std::size_t, std::uint8_t>>;

// The program a voice has at each of its notes, and where it changes.
struct Timeline {
  std::vector<std::uint8_t> current;
  std::vector<bool> changesAt;
};

Timeline TimelineOf(const std::vector<VoiceNote>& voice, std::uint8_t first, const Switches& switches) {
  Timeline t{std::vector<std::uint8_t>(voice.size()), std::vector<bool>(voice.size())};
  std::uint8_t in = first;
  auto next = switches.begin();
  for (std::size_t i = 0; i < voice.size(); ++i) {
    if (next != switches.end() && next->first == i) {
      in = next->second;
      t.changesAt[i] = true;
      ++next;
    }
    t.current[i] = in;
  }
  return t;
}

// The voice played from its first program with these changes.
VoicePrograms Walk(const std::vector<VoiceNote>& voice, std::uint8_t first, const Switches& switches) {
  const Timeline t = TimelineOf(voice, first, switches);
  VoicePrograms plan;
  plan.first = first;
  for (std::size_t i = 0; i < voice.size(); ++i) {
    const VoiceNote& n = voice[i];
    const std::uint8_t current = t.current[i];
    if (t.changesAt[i]) plan.changes.push_back({i, current, n.note.start / 1e6, 0});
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
// replaces. Of equal gains the earliest; {0, -} when none gains. Notes
// before `from` are not of `program`.
std::pair<long, std::size_t> BestSwitch(const std::vector<VoiceNote>& voice, const Timeline& t, std::uint8_t program,
                                        std::size_t from, double changesFrom) {
  long gain = 0, best = 0;
  std::size_t at = voice.size();
  for (std::size_t i = voice.size(); i-- > from;) {
    const std::uint8_t own = voice[i].note.program & 0x7F;
    gain += (own == program ? 1 : 0) - (own == t.current[i] ? 1 : 0);
    if (own == program && !t.changesAt[i] && voice[i].note.start >= changesFrom && gain > 0 && gain >= best) {
      best = gain;
      at = i;
    }
    if (t.changesAt[i]) gain = 0;
  }
  return {best, at};
}

struct Candidate {
  int voice = 0;
  std::uint8_t program = 0;
  std::uint32_t notes = 0;
  std::size_t firstNote = 0;  // the voice's first note of the program
};

// Pairs weighed at most: far more than songs have, and a bound on the work
// (each weighing walks the voice once) whatever a file holds.
constexpr std::size_t kWeighed = 64;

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
    std::array<std::size_t, 128> firstNote{};
    for (std::size_t i = 0; i < voices[v].size(); ++i) {
      const VoiceNote& n = voices[v][i];
      if (n.note.start < changesFrom) continue;
      if (count[n.note.program & 0x7F]++ == 0) firstNote[n.note.program & 0x7F] = i;
    }
    for (int program = 0; program < 128; ++program)
      if (count[program] > 0 && slots.FindSlotByProgram(static_cast<std::uint8_t>(program)) < 0)
        candidates.push_back({v, static_cast<std::uint8_t>(program), count[program], firstNote[program]});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.notes > b.notes; });

  if (candidates.size() > kWeighed) candidates.resize(kWeighed);

  std::array<Switches, kVoices> switches;
  // Made when a voice's first pair is weighed (most voices have none).
  std::array<std::optional<Timeline>, kVoices> timelines;
  for (const Candidate& c : candidates) {
    if (slots.FindSlotByProgram(c.program) >= 0) continue;  // another voice's already
    const int free = slots.FindFreeSlot();
    if (free < 0) break;
    if (!timelines[c.voice]) timelines[c.voice] = TimelineOf(voices[c.voice], first[c.voice], switches[c.voice]);
    const auto [gain, at] = BestSwitch(voices[c.voice], *timelines[c.voice], c.program, c.firstNote, changesFrom);
    if (gain <= 0) continue;
    Switches& own = switches[c.voice];
    own.insert(std::upper_bound(own.begin(), own.end(), std::make_pair(at, c.program)), {at, c.program});
    timelines[c.voice] = TimelineOf(voices[c.voice], first[c.voice], own);
    slots.Set(free, 0, c.program);
  }

  std::array<VoicePrograms, kVoices> plans;
  for (int v = 0; v < kVoices; ++v) plans[v] = Walk(voices[v], first[v], switches[v]);
  return plans;
}

}  // namespace orvanex
