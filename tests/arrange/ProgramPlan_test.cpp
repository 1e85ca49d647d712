/*
 * Gives PlanPrograms voices whose notes ask for programs, the program each voice starts on and the
 * earliest time for a change, then compares the plan with a short text. Voice builds the notes and
 * Describe prints a voice's changes and replacements, so one string checks positions, counts and
 * order together.
 */
#include "arrange/ProgramPlan.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvanex {
namespace {

constexpr double kMs = 1000;

// A voice whose notes, 100 ms apart from 0, have these programs.
std::vector<VoiceNote> Voice(const std::vector<int>& programs) {
  std::vector<VoiceNote> voice;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    VoiceNote n;
    n.note.start = 100.0 * kMs * static_cast<double>(i);
    n.note.end = n.note.start + 50 * kMs;
    n.note.program = static_cast<std::uint8_t>(programs[i]);
    voice.push_back(n);
  }
  return voice;
}

// "program@note(notes)" per change, then "own>plays:notes" per replaced program.
std::string Describe(const VoicePrograms& plan) {
  std::string text;
  // Each entry ends in a space, the last one too, so the expected strings must keep theirs; a plan
  // with no entries gives an empty string.
  for (const ProgramChange& c : plan.changes)
    text += std::to_string(c.program) + "@" + std::to_string(c.note) + "(" + std::to_string(c.notes) + ") ";
  for (const ProgramReplaced& r : plan.replaced)
    text += std::to_string(r.program) + ">" + std::to_string(r.plays) + ":" + std::to_string(r.notes) + " ";
  return text;
}

TEST(PlanPrograms, KeepsOnlyChangesTheSlotsCanHold) {
  struct Case {
    const char* name;
    std::array<std::vector<int>, kVoices> programs;
    std::array<std::uint8_t, kVoices> first;
    double changesFromMs;
    std::array<const char*, kVoices> expected;
  };
  // In the fourth case a single change at note 4 matches six of the seven notes, while one at note
  // 1 would match only five.
  const Case cases[] = {
      {"two voices want one program: the one with more of its notes takes the slot",
       {{{0, 0, 5, 5}, {0, 5, 5, 5}, {}, {}}},
       {0, 0, 0, 0},
       1,
       {"5>0:2 ", "5@1(3) ", "", ""}},
      {"a voice without notes holds program 0 in a slot: no change to it",
       {{{3, 3, 0, 0, 0}, {}, {}, {}}},
       {3, 0, 0, 0},
       1,
       {"0>3:3 ", "", "", ""}},
      {"the first programs of other voices are held from the start",
       {{{0, 24, 24}, {24, 24, 24}, {33, 33}, {40, 40}}},
       {0, 24, 33, 40},
       1,
       {"24>0:2 ", "", "", ""}},
      {"the change comes where it gains most: a stray early note plays the first program",
       {{{0, 5, 0, 0, 5, 5, 5}, {}, {}, {}}},
       {0, 0, 0, 0},
       1,
       {"5@4(3) 5>0:1 ", "", "", ""}},
      {"no change before the first note's tick: the first that may change, changes",
       {{{5, 5, 5}, {}, {}, {}}},
       {0, 0, 0, 0},
       150,
       {"5@2(1) 5>0:2 ", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<std::vector<VoiceNote>, kVoices> voices;
    for (int v = 0; v < kVoices; ++v) voices[v] = Voice(c.programs[v]);
    // Note starts are in microseconds, hence the factor. A limit of 1 ms rules out only note 0;
    // 150 ms also rules out note 1 at 100 ms, so the change lands on note 2.
    const std::array<VoicePrograms, kVoices> plans = PlanPrograms(voices, c.first, c.changesFromMs * kMs);
    for (int v = 0; v < kVoices; ++v) {
      EXPECT_EQ(Describe(plans[v]), c.expected[v]) << "voice " << v + 1;
      EXPECT_EQ(plans[v].first, c.first[v]);
      // A note is either matched or replaced, so the two counts must add up to the voice's length,
      // zero for an empty voice.
      EXPECT_EQ(plans[v].matched + plans[v].Replaced(), c.programs[v].size());
    }
  }
}

}  // namespace
}  // namespace orvanex
