#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "velm/ExportTiming.h"
#include "velm/VelmScore.h"

namespace orvanex {

// A VELM score written back as a Standard MIDI File (format 1):
//   track 0: copyright notice and sequence name (when the file has them, the
//            CP932 bytes as stored), Set Tempo (ExportTiming), and the
//            seek-and-phrase marks: cue points "START" and "STOP", phrase
//            marks as sequencer-specific events 43 7B 02 x;
//   tracks 1-4: VELM channels 0-3 on MIDI channels 1-4, each with its
//            controls (bank select CC0, program change, volume CC7,
//            modulation CC1, expression CC11) and its notes (note-on
//            velocity 100, note-off 80 kk 40). At one tick: note-offs, then
//            controls, then note-ons.
// Every event lies on a tick that the converter scales to the event's own
// time unit; where the order of the sequence data or the converter's rules
// (notes shorter than a clock, same-key merging, modulation re-triggers)
// need it, an event moves to another tick of the same unit.
struct SmfExport {
  std::vector<std::uint8_t> bytes;
  ExportTiming timing;
  std::size_t notesWritten = 0;
  double worstStartMs = 0;    // the largest distance of a written note's start from its VELM time
  std::size_t conflicts = 0;  // events that found no tick meeting every rule
};

// How a score is exported: the timing, and per note the ticks its end
// moves by (long notes only, to give their last part its gate back).
struct ExportPlan {
  ExportTiming timing;
  std::vector<std::int64_t> endShift;  // by ScoreNote; empty: none
};

// ExportTiming's finest clock; or, when the file's long notes were split on
// a coarser tick grid, the clock that gives the same parts again (checked by
// converting again in memory; at most 64 clocks are tried).
[[nodiscard]] ExportPlan PlanExport(const VelmScore& score);

// The export with a given plan.
[[nodiscard]] SmfExport BuildExport(const VelmScore& score, const std::vector<bool>* selected, const ExportPlan& plan);

// PlanExport's plan; where an event finds no tick meeting every rule on its
// grid (and the song has no long note), the first of up to 32 other clocks
// on which every event does.
// selected: one flag per note event of the sequence data (QbNoteSelection);
// a note and its parts are written when the flag of its first part is set.
// Null writes all.
[[nodiscard]] SmfExport ExportSmf(const VelmScore& score, const std::vector<bool>* selected = nullptr);

}  // namespace orvanex
