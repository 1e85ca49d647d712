/*
 * Turns a decoded report into a score of notes, controls and marks on one time line counted in
 * units. The setup data are read first for the rate, then the events in order, and last the
 * seek-and-phrase marks. Note events of the same channel and key that overlap are joined into one
 * ScoreNote, while each remains as a VelmNote part. Notes and controls refer to each other by
 * index, so their lists may grow during the pass.
 */
#include "velm/VelmScore.h"

#include <algorithm>

#include "midi/MidiEvent.h"
#include "velm/ExclusiveMessages.h"
#include "velm/SeekPhraseMarks.h"

namespace orvanex {

namespace {

// Phrase letters give the kinds 1 to 7, so 10 cannot collide with them.
constexpr int kUnlabelledMark = 10;

std::optional<ScoreControlType> ControlTypeOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kBank: return ScoreControlType::kBank;
    case ControlKind::kProgram: return ScoreControlType::kProgram;
    case ControlKind::kVolume: return ScoreControlType::kVolume;
    case ControlKind::kModulation: return ScoreControlType::kModulation;
    case ControlKind::kExpression: return ScoreControlType::kExpression;
    // An octave shift is no control of the score: the decoder has already worked it into the keys
    // of the notes.
    case ControlKind::kOctaveShift:
    case ControlKind::kOther: break;
  }
  return std::nullopt;
}

std::string FieldText(const VelmReport& report, const char* tag) {
  // The first field with the tag wins; a missing field and an empty one look the same to the
  // caller.
  for (const ContentsField& field : report.contents.fields)
    if (field.tag == tag) return field.text;
  return {};
}

}  // namespace

VelmScore ReadVelmScore(const VelmReport& report) {
  const TrackInfo* track = report.ScoreTrack();
  if (track == nullptr) {
    VelmScore score;
    score.title = FieldText(report, "ST");
    score.copyright = FieldText(report, "CR");
    return score;
  }
  return ReadVelmScore(report, *track);
}

VelmScore ReadVelmScore(const VelmReport& report, const TrackInfo& track) {
  VelmScore score;
  score.title = FieldText(report, "ST");
  score.copyright = FieldText(report, "CR");
  score.hasSequence = !track.events.empty();
  score.sequenceOffset = track.sequenceOffset;
  score.unitMs = UnitMsOrGenerated(track.unitMs);
  for (const SetupMessage& message : track.setup) {
    // Among the setup messages the first rate wins.
    if (message.kind == SetupKind::kRate && !score.rateFound) {
      score.rate = static_cast<std::uint8_t>(message.rate);
      score.rateFound = true;
    }
  }

  // Per channel and key, the note whose parts may follow, and per channel
  // the last event that was not an octave shift.
  std::array<std::array<std::optional<std::size_t>, 128>, 4> open{};
  std::array<std::optional<std::size_t>, 4> lastModulation{};
  std::array<int, 4> volume{100, 100, 100, 100};
  std::array<int, 4> bank{};
  std::array<int, 4> program{};
  std::int64_t unit = 0;
  std::size_t noteEvents = 0;
  bool firstExclusive = true;
  for (const SequenceEvent& ev : track.events) {
    unit += ev.duration;
    score.lastEventUnit = unit;
    // Only the first exclusive event can set the rate; whatever its form, later ones are passed
    // over.
    if (ev.kind == SequenceKind::kExclusive && firstExclusive) {
      firstExclusive = false;
      // 43 01 80 31 R F7: the rate byte of the sequence, which the encoder
      // writes first; it wins over the setup data's.
      if (HasForm(kSequenceRateForm, ev.bytes.data(), ev.bytes.size())) {
        score.rate = ev.bytes[kSequenceRateForm.prefixLength];
        score.rateFound = true;
      }
      continue;
    }
    if (ev.channel < 0 || ev.channel > 3) continue;
    const int ch = ev.channel;
    if (ev.kind == SequenceKind::kControl) {
      const auto type = ControlTypeOf(ev.control);
      if (!type) continue;
      if (*type == ScoreControlType::kVolume) volume[ch] = ev.value;
      if (*type == ScoreControlType::kBank) bank[ch] = ev.value;
      if (*type == ScoreControlType::kProgram) program[ch] = ev.value;
      score.controls.push_back({ch, unit, *type, ev.value, std::nullopt});
      score.order[ch].push_back({false, score.controls.size() - 1});
      lastModulation[ch] =
          *type == ScoreControlType::kModulation ? std::optional<std::size_t>(score.controls.size() - 1) : std::nullopt;
      score.lastUnit = std::max(score.lastUnit, unit);
      continue;
    }
    if (ev.kind == SequenceKind::kNote) ++noteEvents;
    if (ev.kind != SequenceKind::kNote || ev.key < 0) {
      if (ev.kind != SequenceKind::kOctave) lastModulation[ch].reset();
      continue;
    }
    // The index counts all note events, also those without a key, so it matches the position among
    // the sequence's notes and not the one in velmNotes.
    VelmNote velm{ch,         ev.key,   unit,       static_cast<std::int64_t>(ev.gate), 0, noteEvents - 1,
                  volume[ch], bank[ch], program[ch]};
    const std::int64_t end = unit + velm.gate;
    score.lastUnit = std::max(score.lastUnit, end);
    std::optional<std::size_t>& held = open[ch][ev.key];
    // A note at unit 0 with gate 100 ends at 100: the same key at 60 becomes a further part, but
    // at 100 it starts a new note.
    if (held && unit < score.notes[*held].endUnit) {
      ScoreNote& note = score.notes[*held];
      const std::size_t previous = note.parts.back();
      const std::int64_t previousEnd = score.velmNotes[previous].startUnit + score.velmNotes[previous].gate;
      // A part right after a modulation event at its own time is that
      // event's re-triggered copy; any other is a long note's continuation.
      if (lastModulation[ch] && score.controls[*lastModulation[ch]].unit == unit &&
          !score.controls[*lastModulation[ch]].retriggerCutEnd) {
        // With a modulation and the same key both at 60, the control records 100, the end of the
        // part before it.
        score.controls[*lastModulation[ch]].retriggerCutEnd = previousEnd;
      } else {
        note.continued = true;
      }
      // The maximum keeps the longer end when a further part stops before the earlier ones.
      note.endUnit = std::max(note.endUnit, end);
      velm.scoreNote = *held;
      note.parts.push_back(score.velmNotes.size());
    } else {
      // The part index is the current size of velmNotes, so the push after both branches must come
      // before any other.
      ScoreNote note{ch, ev.key, unit, end, {score.velmNotes.size()}, false};
      score.notes.push_back(std::move(note));
      // `held` refers to the slot in `open`, so this makes the new note the one that later parts
      // join.
      held = score.notes.size() - 1;
      velm.scoreNote = *held;
      score.order[ch].push_back({true, *held});
    }
    score.velmNotes.push_back(velm);
    lastModulation[ch].reset();
  }
  for (const SeekPhraseEntry& entry : track.seekPhrase) {
    if (!entry.startMs) continue;
    int kind = 0;
    if (entry.tag == "st") kind = StartPoint;
    else if (entry.tag == "sp") kind = StopPoint;
    else if (entry.tag == "P") kind = kUnlabelledMark;
    else if (entry.tag.size() == 2 && entry.tag[0] == 'P')
      for (int k = 0; k < 7; ++k)
        if (kPhraseLetters[k] == entry.tag[1]) kind = k + 1;
    // The time was built from the same unit, so the division is exact: 80 ms at 4 ms a unit is
    // unit 20. A "P" entry with an unlisted letter keeps kind 0 and gives no mark.
    if (kind != 0) score.marks.push_back({kind, static_cast<std::int64_t>(*entry.startMs) / score.unitMs});
  }
  return score;
}

}  // namespace orvanex
