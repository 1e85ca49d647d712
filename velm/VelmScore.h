#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velm/TimeBase.h"
#include "velm/VelmReport.h"

namespace orvanex {

// What a VELM file plays, read back from its decoded sequence data as the
// MIDI notes and controls it was encoded from. Times are in the track's time
// units (4 ms in every generated file).
//
// The encoder writes two kinds of extra note events on a channel's key while
// an earlier note of that key still sounds: the continuations of a note
// longer than one gate (16511 units), and the copies a modulation event
// re-triggers. A VELM note that starts before the previous note of its
// channel and key has ended is such a part; it is folded into that note, so
// that a re-conversion, which makes the parts again, does not make them
// twice.

// One note as the encoder received it: from its first part's start to the
// end of its last part.
struct ScoreNote {
  int channel = 0;
  int key = 0;
  std::int64_t startUnit = 0;
  std::int64_t endUnit = 0;
  std::vector<std::size_t> parts;  // indices into VelmScore::velmNotes, first part first
  bool continued = false;          // has long-note continuations
};

enum class ScoreControlType { kBank, kProgram, kVolume, kModulation, kExpression };

struct ScoreControl {
  int channel = 0;
  std::int64_t unit = 0;
  ScoreControlType type = ScoreControlType::kProgram;
  int value = 0;
  // A modulation event that re-triggered the note sounding on its channel:
  // the unit at which the cut part of that note ends.
  std::optional<std::int64_t> retriggerCutEnd;
};

// A start, stop or phrase mark of the seek-and-phrase information, at the
// time of the event its position points at. The kind is the one the SMF
// reader gives such a mark: 8 start, 9 stop, 1 to 7 the phrases 'I' to 'R',
// 10 an unlabelled one.
struct ScoreMark {
  int kind = 0;
  std::int64_t unit = 0;
};

// One event of a channel in the order of the sequence data.
struct ScoreItem {
  bool note = false;
  std::size_t index = 0;  // into notes or controls
};

// One note event of the sequence data, in stream order.
struct VelmNote {
  int channel = 0;
  int key = 0;
  std::int64_t startUnit = 0;
  std::int64_t gate = 0;
  std::size_t scoreNote = 0;   // the ScoreNote it belongs to
  std::size_t eventIndex = 0;  // among all note events of the sequence data (QbNote::index)
  // The channel's controls in force when it starts (100, 0 and 0 before any).
  int volume = 100;
  int bank = 0;
  int program = 0;
};

struct VelmScore {
  std::uint8_t rate = 0x11;  // the rate byte of the sequence (tempo 120 when none is found)
  bool rateFound = false;
  int unitMs = kGeneratedUnitMs;
  std::string title;      // CP932 bytes as stored
  std::string copyright;  // CP932 bytes as stored
  std::vector<ScoreNote> notes;
  std::vector<ScoreControl> controls;
  std::array<std::vector<ScoreItem>, 4> order;
  std::vector<VelmNote> velmNotes;
  std::vector<ScoreMark> marks;    // in the order of the seek-and-phrase information
  std::int64_t lastUnit = 0;       // the latest control time or note end
  std::int64_t lastEventUnit = 0;  // the time of the last event of any kind
  bool hasSequence = false;        // the decoder read sequence data
  std::uint64_t sequenceOffset = 0;  // file offset of that sequence-data payload
};

// The score of `report`'s score track (VelmReport::ScoreTrack: track 0 and
// its last "Mtsq", the one the QB-1 plays).
[[nodiscard]] VelmScore ReadVelmScore(const VelmReport& report);
// The score of `track`, one of the tracks of `report`.
[[nodiscard]] VelmScore ReadVelmScore(const VelmReport& report, const TrackInfo& track);

}  // namespace orvanex
