/*
 * Gives the report's enums and control type numbers their printed names. Setup and sequence kinds
 * are looked up by enum value, while control types go through one table that serves both the
 * decoder's classification and the printed name.
 */
#include "velm/VelmReport.h"

#include <array>
#include <cstddef>

namespace orvanex {

namespace {

// The names, in the order of the enums.
constexpr std::array<std::string_view, 3> kSetupKindNames = {"rate", "voice", "exclusive"};
// A kind added to SequenceKind needs its name at the same position, because NameOf indexes without
// a range check.
constexpr std::array<std::string_view, 8> kEventKindNames = {"note", "control",       "octave", "exclusive",
                                                             "nop",  "short-control", "end",    "other"};

// The control types that have a name, by their type number.
struct ControlType {
  int number;
  ControlKind kind;
  const char* name;
};
constexpr ControlType kControlTypes[] = {
    {0, ControlKind::kProgram, "program"},
    {1, ControlKind::kBank, "bank"},
    {2, ControlKind::kOctaveShift, "octave shift"},
    {3, ControlKind::kModulation, "modulation"},
    {7, ControlKind::kVolume, "volume"},
    {11, ControlKind::kExpression, "expression"},
};

}  // namespace

std::string_view NameOf(SetupKind kind) { return kSetupKindNames[static_cast<std::size_t>(kind)]; }

std::string_view NameOf(SequenceKind kind) { return kEventKindNames[static_cast<std::size_t>(kind)]; }

ControlKind ControlKindOf(int type) {
  for (const ControlType& t : kControlTypes)
    if (t.number == type) return t.kind;
  return ControlKind::kOther;
}

std::string ControlName(const SequenceEvent& event) {
  for (const ControlType& t : kControlTypes)
    if (t.number == event.controlType) return t.name;
  // Reached by the numbers the table leaves out: type 5 gives "type 5".
  return "type " + std::to_string(event.controlType);
}

}  // namespace orvanex
