/*
 * Pins the text that report kinds and control types turn into, by comparing each lookup with a
 * literal string. Setup and sequence kinds go straight through NameOf, while control types start
 * as a number that is both mapped to a ControlKind and named from an event.
 */
#include "velm/VelmReport.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

// The names are what inspect prints and its JSON carries: they must not
// drift from the kinds they stand for.
TEST(VelmReport, KindsHaveTheirInspectNames) {
  EXPECT_EQ(NameOf(SetupKind::kRate), "rate");
  EXPECT_EQ(NameOf(SetupKind::kVoice), "voice");
  EXPECT_EQ(NameOf(SetupKind::kExclusive), "exclusive");
  struct Case {
    SequenceKind kind;
    const char* name;
  };
  // The rows are listed by hand, so a new SequenceKind is checked only once it has a row here.
  const Case cases[] = {{SequenceKind::kNote, "note"},     {SequenceKind::kControl, "control"},
                        {SequenceKind::kOctave, "octave"}, {SequenceKind::kExclusive, "exclusive"},
                        {SequenceKind::kNop, "nop"},       {SequenceKind::kShortControl, "short-control"},
                        {SequenceKind::kEnd, "end"},       {SequenceKind::kOther, "other"}};
  for (const Case& c : cases) EXPECT_EQ(NameOf(c.kind), c.name);
}

TEST(VelmReport, ControlTypesAreNamedByTheirNumber) {
  struct Case {
    int type;
    ControlKind kind;
    const char* name;
  };
  // Types 5 and 15 share kOther, so their names keep the number to tell them apart: 5 gives "type
  // 5".
  const Case cases[] = {{0, ControlKind::kProgram, "program"},
                        {1, ControlKind::kBank, "bank"},
                        {2, ControlKind::kOctaveShift, "octave shift"},
                        {3, ControlKind::kModulation, "modulation"},
                        {7, ControlKind::kVolume, "volume"},
                        {11, ControlKind::kExpression, "expression"},
                        {5, ControlKind::kOther, "type 5"},
                        {15, ControlKind::kOther, "type 15"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ControlKindOf(c.type), c.kind) << c.type;
    SequenceEvent ev;
    // Only the number is set, not ev.control, so the expected name has to follow from controlType
    // alone.
    ev.controlType = c.type;
    EXPECT_EQ(ControlName(ev), c.name) << c.type;
  }
}

}  // namespace
}  // namespace orvanex
