/*
 * Checks the steps that complete an event list with start and stop points, comparing lists through
 * the text that Describe gives. RunCases drives the table tests: it fills a list, runs one step on
 * it and expects the given events unchanged, with the new points at the end. The last test needs
 * no table: it runs the combined step and the two single steps on equal lists and expects equal
 * text.
 */
#include "pipeline/StartStop.h"

#include <functional>
#include <gtest/gtest.h>

#include "tests/support/EventListBuilder.h"

namespace orvanex {
namespace {

using test::Describe;
using test::OwnedEvents;

struct Case {
  const char* name;
  std::function<void(OwnedEvents&)> fill;
  const char* appended;  // what the step adds after the given events; "" for nothing
};

// Comparing the whole text, not just its tail, also catches a step that alters, drops or reorders
// the given events. The separator is put before the added points, so a case that expects points
// must fill in at least one event.
void RunCases(const std::vector<Case>& cases, void (*step)(EventList&)) {
  for (const Case& c : cases) {
    OwnedEvents events;
    c.fill(events);
    const std::string before = Describe(events.list);
    step(events.list);
    const std::string after = Describe(events.list);
    std::string expected = before;
    if (*c.appended != '\0') expected += std::string(" | ") + c.appended;
    EXPECT_EQ(after, expected) << c.name;
  }
}

// Marks the reader makes: a cue point and a sequencer-specific event.
void AddStart(OwnedEvents& e, std::uint32_t tick) { e.Add(tick, {0xFF, 0x07, 0x01, 'S'}, 0, StartPoint); }
void AddStop(OwnedEvents& e, std::uint32_t tick) { e.Add(tick, {0xFF, 0x07, 0x01, 'P'}, 0, StopPoint); }
// The bytes are the same for every kind, so only the kind argument tells these marks apart.
void AddMark(OwnedEvents& e, std::uint32_t tick, std::int32_t kind) { e.Add(tick, {0xFF, 0x7F, 0x01, 0x00}, 0, kind); }

// An added point is one byte 0x00 with end tick 0: "tick:00#kind".
TEST(CompleteStartStop, AddsTheMissingPoint) {
  RunCases(
      {
          {"start only, last event a note-on: stop at its end tick",
           [](OwnedEvents& e) {
             AddStart(e, 480);
             e.Add(1900, {0x90, 0x3C, 0x64}, 2000);
           },
           "2000:00#9"},
          {"start only, last event a control change: stop at its start tick",
           [](OwnedEvents& e) {
             // This note ends at 5000, later than the control change at 3000, yet the stop goes to
             // 3000: the last event in the list decides, not the latest end tick.
             e.Add(100, {0x90, 0x3C, 0x64}, 5000);
             AddStart(e, 480);
             e.Add(3000, {0xB0, 0x07, 0x64});
           },
           "3000:00#9"},
          {"stop only: start at tick 0",
           [](OwnedEvents& e) {
             e.Add(100, {0x90, 0x3C, 0x64}, 200);
             AddStop(e, 960);
           },
           "0:00#8"},
          {"both: nothing",
           [](OwnedEvents& e) {
             AddStart(e, 0);
             AddStop(e, 960);
           },
           ""},
          {"neither: nothing",
           [](OwnedEvents& e) {
             e.Add(100, {0x90, 0x3C, 0x64}, 200);
           },
           ""},
          {"phrase marks only: nothing here",
           [](OwnedEvents& e) {
             AddMark(e, 10, 1);
             e.Add(100, {0x90, 0x3C, 0x64}, 200);
           },
           ""},
      },
      CompleteStartStop);
}

// The expected text fixes the list order as well: the stop at 700 stands before the start at 0, so
// the list is not in tick order after this step.
TEST(AddStartStopForPhrases, AddsStopThenStartForPhraseMarksOnly) {
  RunCases(
      {
          {"phrase marks 1 and 7: stop at the last note's end, then start at 0",
           [](OwnedEvents& e) {
             AddMark(e, 10, 1);
             AddMark(e, 20, 7);
             e.Add(100, {0x90, 0x3C, 0x64}, 700);
           },
           "700:00#9 | 0:00#8"},
          {"unlabelled marks 10 and 15 do not count",
           [](OwnedEvents& e) {
             AddMark(e, 10, 10);
             AddMark(e, 20, 15);
             e.Add(100, {0x90, 0x3C, 0x64}, 700);
           },
           ""},
          {"a start point already there: nothing",
           [](OwnedEvents& e) {
             AddMark(e, 10, 1);
             AddStart(e, 20);
           },
           ""},
          {"a stop point already there: nothing",
           [](OwnedEvents& e) {
             AddMark(e, 10, 1);
             AddStop(e, 20);
           },
           ""},
          {"no marks at all: nothing",
           [](OwnedEvents& e) {
             e.Add(100, {0x90, 0x3C, 0x64}, 700);
           },
           ""},
      },
      AddStartStopForPhrases);
}

// The two steps in one: the same points as running one after the other, for
// every combination of start, stop and phrase marks (kind 8 and 9 made by a
// phrase mark too, which counts as a start or stop point).
TEST(CompleteMarks, IsCompleteStartStopThenAddStartStopForPhrases) {
  const std::int32_t kinds[] = {1, 4, 7, 8, 9, 10, 15};
  // Each bit of set switches one kind on, and bit k puts its mark at tick 10 * k. For example, set
  // 9 has bits 0 and 3: kind 1 at tick 0 and kind 8 at tick 30.
  for (int set = 0; set < (1 << 7); ++set) {
    const auto fill = [&](OwnedEvents& e) {
      for (int k = 0; k < 7; ++k)
        if ((set >> k) & 1) AddMark(e, static_cast<std::uint32_t>(10 * k), kinds[k]);
      e.Add(100, {0x90, 0x3C, 0x64}, 700);
    };
    OwnedEvents one, two;
    fill(one);
    fill(two);
    CompleteMarks(one.list);
    // After this step a list holds both points or neither, so the phrase step can add its pair
    // only where neither was there.
    CompleteStartStop(two.list);
    AddStartStopForPhrases(two.list);
    EXPECT_EQ(Describe(one.list), Describe(two.list)) << set;
  }
}

}  // namespace
}  // namespace orvanex
