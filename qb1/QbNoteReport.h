#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// What the QB-1 conversion did with each note of the VELM sequence data.
namespace orvanex {

// The one outcome of a VELM note in the QB-1 form: kept, or left out for one
// reason. Every note event of the converted score track gets exactly one.
enum class QbNoteOutcome : std::uint8_t {
  kKept,              // at least one QB-1 note event plays it (it may be cut short later)
  kOutsideWindow,     // its key lies outside its QB-1 channel's 3-octave window
  kOutsidePlayRange,  // before the start point, at or after the stop point, or cut there before it sounded
  kNoGate,            // a gate time of 0: the QB-1 reader passes it over
  kTooShort,          // its end converts to the instant it starts at: it never starts
  kJoined,            // the same pitch still sounds on its channel: that note goes on instead, without a new attack
  kDisplaced,         // another note on its channel took its place before any of its events was written
  kNoRoom,            // the output area was full before its first event
};

inline constexpr std::size_t kQbNoteOutcomeCount = 8;

struct QbNoteOutcomeName {
  QbNoteOutcome outcome;
  std::string_view name;  // a short identifier, as in JSON
  std::string_view text;  // words for a table or a tooltip
};

inline constexpr std::array<QbNoteOutcomeName, kQbNoteOutcomeCount> kQbNoteOutcomeNames = {{
    {QbNoteOutcome::kKept, "kept", "kept"},
    {QbNoteOutcome::kOutsideWindow, "outsideWindow", "outside the window"},
    {QbNoteOutcome::kOutsidePlayRange, "outsidePlayRange", "outside start to stop"},
    {QbNoteOutcome::kNoGate, "noGate", "no gate time"},
    {QbNoteOutcome::kTooShort, "tooShort", "too short"},
    {QbNoteOutcome::kJoined, "joined", "joined to the note before"},
    {QbNoteOutcome::kDisplaced, "displaced", "displaced by another note"},
    {QbNoteOutcome::kNoRoom, "noRoom", "no room left"},
}};

[[nodiscard]] constexpr const QbNoteOutcomeName& NameOf(QbNoteOutcome outcome) {
  return kQbNoteOutcomeNames[static_cast<std::size_t>(outcome)];
}

// One VELM note as the QB-1 conversion reads it.
struct QbNote {
  std::uint32_t index;     // among the note events of the sequence data, from 0, in stream order
  std::uint32_t offset;    // file offset of the note's status byte
  std::uint8_t channel;    // VELM channel 0 to 3
  std::uint8_t qbChannel;  // QB-1 channel (position in the channel list)
  std::uint32_t timeMs;    // start, from the beginning of the sequence
  std::uint8_t key;        // MIDI key number (C4 = 60); the QB-1 key number is key + 67
  std::uint32_t gateMs;    // gate time x gate unit
  QbNoteOutcome outcome;
};

// The window a QB-1 channel plays, in MIDI key numbers (window w: keys
// 37 + 12w to 72 + 12w). A voice that allows no window leaves none.
struct QbChannelWindow {
  std::uint8_t channel;  // VELM channel 0 to 3
  bool hasWindow;
  std::uint8_t lowKey;
  std::uint8_t highKey;
};

// Filled by QbConverter::Convert when one is given. Without it the converter
// does no bookkeeping at all; with it, the result and the bytes written are
// the same.
struct QbNoteReport {
  std::vector<QbChannelWindow> windows;  // one per QB-1 channel, in list order
  std::vector<QbNote> notes;             // in the order the outcomes became known
  bool complete = false;                 // set when Convert's result is 0 or positive
  // Set by the user of the report: no note list, only the counts below
  // (for a check that tells the counts alone).
  bool countsOnly = false;
  std::array<std::uint32_t, kQbNoteOutcomeCount> outcomeCounts{};  // with countsOnly: notes by outcome
  std::array<std::uint32_t, 4> channelNotes{};                     // with countsOnly: notes by VELM channel
  std::array<std::uint32_t, 4> channelOutside{};                   // of them, outside the window
  // File offset of the sequence-data payload the outcomes belong to (the
  // one the QB-1 played), set with `complete`.
  std::uint64_t sequenceStart = 0;

  void Clear() {
    windows.clear();
    notes.clear();
    complete = false;
    outcomeCounts = {};
    channelNotes = {};
    channelOutside = {};
    sequenceStart = 0;
  }

  // One note's outcome, listed or counted.
  void Add(const QbNote& note) {
    if (!countsOnly) {
      notes.push_back(note);
      return;
    }
    ++outcomeCounts[static_cast<std::size_t>(note.outcome)];
    ++channelNotes[note.channel & 3];
    if (note.outcome == QbNoteOutcome::kOutsideWindow) ++channelOutside[note.channel & 3];
  }

  // Whether the outcomes number the notes of the sequence data whose payload
  // starts at `sequenceOffset`. A damaged score track can make another
  // reader take another "Mtsq" chunk than the QB-1 did (a sub-chunk that
  // runs past its track); then no note there has an outcome.
  [[nodiscard]] bool Numbers(std::uint64_t sequenceOffset) const { return complete && sequenceStart == sequenceOffset; }

  // Notes by outcome.
  [[nodiscard]] std::array<std::uint32_t, kQbNoteOutcomeCount> Counts() const {
    if (countsOnly) return outcomeCounts;
    std::array<std::uint32_t, kQbNoteOutcomeCount> counts{};
    for (const QbNote& n : notes) ++counts[static_cast<std::size_t>(n.outcome)];
    return counts;
  }
};

}  // namespace orvanex
