#include "smfexport/SmfExport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "midi/MidiEvent.h"
#include "midi/SmfMeta.h"
#include "midi/SmfWriter.h"
#include "smfexport/ExportCheck.h"
#include "velm/SequenceDataNotes.h"

namespace orvanex {

namespace {

constexpr std::int64_t kMaxTick = 0x7FFFFFFF;
constexpr std::uint8_t kVelocity = 100;
constexpr int kRankNoteOff = 0, kRankControl = 1, kRankNoteOn = 2;

// The ticks of the converter's time units.
class UnitTicks {
 public:
  explicit UnitTicks(const ExportTiming& timing) : timing_(timing) {}

  // The first tick that scales to unit u or later.
  [[nodiscard]] std::int64_t First(std::int64_t u) const {
    if (u <= 0) return 0;
    const TimeScale& s = timing_.scale;
    const double estimate = (static_cast<double>(u) - 0.5) / static_cast<double>(s.unitsPerTick);
    const auto guess = static_cast<std::int64_t>(std::clamp(estimate, 0.0, static_cast<double>(kMaxTick)));
    std::int64_t span = 64 + guess / 1024;
    std::int64_t low = std::max<std::int64_t>(0, guess - span), high = std::min(kMaxTick, guess + span);
    if (s.Scaled(low) >= u) low = 0;
    if (s.Scaled(high) < u) high = kMaxTick;
    while (low < high) {  // the first tick in [low, high] whose unit is u or later
      const std::int64_t mid = low + (high - low) / 2;
      if (s.Scaled(mid) >= u) high = mid;
      else low = mid + 1;
    }
    return low;
  }
  [[nodiscard]] std::int64_t Last(std::int64_t u) const { return First(u + 1) - 1; }

  // The tick a player reaches at the unit's time.
  [[nodiscard]] std::int64_t Ideal(std::int64_t u) const {
    return std::llround(static_cast<double>(u) * 4000.0 * timing_.division / timing_.playerTempoMicros);
  }

 private:
  const ExportTiming& timing_;
};

struct Placed {
  std::int64_t start = -1;
  std::int64_t end = -1;
};

// Places the events of every channel in the order of the sequence data.
class Placement {
 public:
  Placement(const VelmScore& score, const ExportPlan& plan)
      : score_(score),
        plan_(plan),
        ticks_(plan.timing),
        clock_(plan.timing.scale.ticksPerClock),
        notes_(score.notes.size()),
        controls_(score.controls.size()) {}

  void Run() {
    // Per note, whether the next note of its channel and key starts where
    // it ends (back to back).
    backToBack_.assign(score_.notes.size(), false);
    for (int ch = 0; ch < 4; ++ch) {
      std::array<std::optional<std::size_t>, 128> last{};
      for (const ScoreItem& item : score_.order[ch]) {
        if (!item.note) continue;
        const ScoreNote& n = score_.notes[item.index];
        if (last[n.key] && score_.notes[*last[n.key]].endUnit == n.startUnit) backToBack_[*last[n.key]] = true;
        last[n.key] = item.index;
      }
    }
    // Per event, the latest tick it may take so that every later event of
    // its channel still finds a tick that meets the rules: events keep the
    // order of the sequence data (a control a tick after a note), a note
    // lasts a clock and ends before the next note of its key starts, a
    // modulation event that re-triggers cuts the note in the unit it did,
    // and one that does not comes within a clock of the note's end. A run
    // of notes one clock long, back to back, may thus need each to start
    // early in its unit, and a control early in its unit for a modulation
    // event after it.
    latestStart_.assign(score_.notes.size(), kMaxTick);
    latestEnd_.assign(score_.notes.size(), kMaxTick);
    latestControl_.assign(score_.controls.size(), kMaxTick);
    for (int ch = 0; ch < 4; ++ch) LatestTicks(ch);
    for (int ch = 0; ch < 4; ++ch) RunChannel(ch);
  }

  [[nodiscard]] const std::vector<Placed>& Notes() const { return notes_; }
  [[nodiscard]] const std::vector<std::int64_t>& Controls() const { return controls_; }
  [[nodiscard]] std::size_t Conflicts() const { return conflicts_; }

 private:
  // The tick nearest `ideal` within [low, high]; a conflict when empty.
  std::int64_t Pick(std::int64_t ideal, std::int64_t low, std::int64_t high) {
    if (low > high) {
      ++conflicts_;
      return low;
    }
    return std::clamp(ideal, low, high);
  }

  void LatestTicks(int ch) {
    // The note each modulation event re-triggers: the channel's last before it.
    std::vector<std::optional<std::size_t>> cuts(score_.order[ch].size());
    std::optional<std::size_t> last;
    for (std::size_t i = 0; i < score_.order[ch].size(); ++i) {
      const ScoreItem& item = score_.order[ch][i];
      if (item.note) last = item.index;
      else if (score_.controls[item.index].retriggerCutEnd) cuts[i] = last;
    }
    std::array<std::int64_t, 128> nextStart;  // per key, the latest start of its next note
    nextStart.fill(kMaxTick);
    std::int64_t next = kMaxTick;  // the latest tick of the channel's next event
    bool nextIsControl = false;
    std::int64_t modulationBound = kMaxTick;  // the latest end a following modulation event leaves the note
    for (auto it = score_.order[ch].rbegin(); it != score_.order[ch].rend(); ++it) {
      if (!it->note) {
        const ScoreControl& c = score_.controls[it->index];
        std::int64_t latest = std::min(ticks_.Last(c.unit), next);
        if (c.type == ScoreControlType::kModulation && c.retriggerCutEnd) {
          // The cut note ends a clock after the event, no later than it
          // may end.
          latest = std::min(latest, ticks_.Last(*c.retriggerCutEnd) - clock_);
          const auto cut = cuts[static_cast<std::size_t>(score_.order[ch].rend() - it - 1)];
          if (cut) {
            const ScoreNote& n = score_.notes[*cut];
            latest = std::min(latest, std::min(ticks_.Last(n.endUnit), nextStart[n.key]) - clock_);
          }
        } else if (c.type == ScoreControlType::kModulation)
          modulationBound = std::min(modulationBound, latest + clock_ - 1);
        latestControl_[it->index] = next = latest;
        nextIsControl = true;
        continue;
      }
      const ScoreNote& n = score_.notes[it->index];
      latestEnd_[it->index] = std::min({ticks_.Last(n.endUnit), nextStart[n.key], modulationBound});
      latestStart_[it->index] = nextStart[n.key] =
          std::min({ticks_.Last(n.startUnit), latestEnd_[it->index] - clock_, next - (nextIsControl ? 1 : 0)});
      next = latestStart_[it->index];
      nextIsControl = false;
      modulationBound = kMaxTick;
    }
  }

  void RunChannel(int ch) {
    std::int64_t lastTick = 0;
    bool lastWasNote = false;
    std::optional<std::size_t> remembered;  // the channel's last note-on
    std::array<std::int64_t, 128> keyEnd{};
    for (const ScoreItem& item : score_.order[ch]) {
      if (!item.note) {
        const ScoreControl& c = score_.controls[item.index];
        std::int64_t low = std::max(ticks_.First(c.unit), lastTick + (lastWasNote ? 1 : 0));
        const std::int64_t high = latestControl_[item.index];
        if (c.type == ScoreControlType::kModulation) {
          if (c.retriggerCutEnd) {
            // The re-trigger cuts the sounding note one clock after the
            // event: that clock must end in the cut part's last unit.
            low = std::max(low, ticks_.First(*c.retriggerCutEnd) - clock_);
          } else if (remembered && notes_[*remembered].end >= 0) {
            // No re-trigger: the last note must end within a clock.
            low = std::max(low, notes_[*remembered].end - clock_ + 1);
          }
        }
        controls_[item.index] = lastTick = Pick(ticks_.Ideal(c.unit), low, high);
        lastWasNote = false;
        if (c.type == ScoreControlType::kModulation && c.retriggerCutEnd && remembered) {
          // The re-trigger happens only while the note still sounds a clock
          // after the event. Where the note ends in the unit the cut part
          // ends in, its end may lie before that tick: it moves there,
          // still within its unit.
          Placed& note = notes_[*remembered];
          if (note.end >= 0 && note.end < lastTick + clock_) {
            note.end = lastTick + clock_;
            const ScoreNote& n = score_.notes[*remembered];
            keyEnd[n.key] = std::max(keyEnd[n.key], note.end);
          }
        }
        continue;
      }
      const ScoreNote& n = score_.notes[item.index];
      const std::int64_t endFirst = ticks_.First(n.endUnit);
      // After the channel's previous event and the key's previous note (a
      // note starting before it ends would be merged into it), and at least
      // a clock before its end (a shorter note is dropped).
      // A note followed back to back by one of its key and too short to
      // end at its end unit's time shares the difference between its start
      // and the next note's.
      std::int64_t idealStart = ticks_.Ideal(n.startUnit);
      const std::int64_t excess = idealStart + clock_ - ticks_.Ideal(n.endUnit);
      if (backToBack_[item.index] && excess > 0) idealStart -= excess / 2;
      const std::int64_t start =
          Pick(idealStart, std::max({ticks_.First(n.startUnit), lastTick, keyEnd[n.key]}), latestStart_[item.index]);
      std::int64_t end =
          Pick(ticks_.Ideal(n.endUnit), std::max(endFirst, start + clock_), std::max(latestEnd_[item.index], endFirst));
      if (item.index < plan_.endShift.size()) end = std::max(end + plan_.endShift[item.index], start + clock_);
      notes_[item.index] = {start, end};
      keyEnd[n.key] = end;
      lastTick = start;
      lastWasNote = true;
      remembered = item.index;
    }
  }

  const VelmScore& score_;
  const ExportPlan& plan_;
  UnitTicks ticks_;
  std::int64_t clock_;
  std::vector<Placed> notes_;
  std::vector<std::int64_t> controls_;
  std::vector<bool> backToBack_;
  std::vector<std::int64_t> latestStart_, latestEnd_, latestControl_;
  std::size_t conflicts_ = 0;
};

std::vector<std::uint8_t> ControlBytes(const ScoreControl& c) {
  const auto status = static_cast<std::uint8_t>(0xB0 | c.channel);
  const auto value = static_cast<std::uint8_t>(c.value & 0x7F);
  switch (c.type) {
    case ScoreControlType::kBank: return {status, 0, value};
    case ScoreControlType::kProgram: return {static_cast<std::uint8_t>(0xC0 | c.channel), value};
    case ScoreControlType::kVolume: return {status, 7, value};
    case ScoreControlType::kModulation: return {status, 1, value};
    case ScoreControlType::kExpression: return {status, 11, value};
  }
  return {};
}

std::string TempoBytes(std::uint32_t micros) {
  return {static_cast<char>(micros >> 16), static_cast<char>(micros >> 8), static_cast<char>(micros)};
}

}  // namespace

SmfExport BuildExport(const VelmScore& score, const std::vector<bool>* selected, const ExportPlan& plan) {
  SmfExport result;
  result.timing = plan.timing;
  Placement placement(score, plan);
  placement.Run();
  result.conflicts = placement.Conflicts();

  std::vector<SmfTrack> tracks(5);
  SmfTrack& conductor = tracks[0];
  if (!score.copyright.empty()) conductor.Meta(0, kMetaCopyright, score.copyright);
  if (!score.title.empty()) conductor.Meta(0, kMetaTrackName, score.title);
  conductor.Meta(0, kMetaSetTempo, TempoBytes(result.timing.tempoMicros));
  if (result.timing.playerTempoMicros != result.timing.tempoMicros)
    conductor.Meta(0, kMetaSetTempo, TempoBytes(result.timing.playerTempoMicros));

  // Marks as the reader takes them: cue points "START" and "STOP", phrase
  // marks as sequencer-specific events 43 7B 02 x (x = 0 for kind 1).
  const UnitTicks ticks(plan.timing);
  for (const ScoreMark& mark : score.marks) {
    const std::int64_t tick = std::clamp(ticks.Ideal(mark.unit), ticks.First(mark.unit), ticks.Last(mark.unit));
    if (mark.kind == StartPoint) conductor.Meta(tick, kMetaCuePoint, kStartCue);
    else if (mark.kind == StopPoint) conductor.Meta(tick, kMetaCuePoint, kStopCue);
    else {
      std::string data(std::begin(kPhraseMarkPrefix), std::end(kPhraseMarkPrefix));
      data += static_cast<char>(mark.kind == 1 ? 0 : mark.kind);
      conductor.Meta(tick, kMetaSequencerSpecific, data);
    }
  }

  for (std::size_t i = 0; i < score.controls.size(); ++i) {
    const ScoreControl& c = score.controls[i];
    tracks[1 + c.channel].Add(placement.Controls()[i], kRankControl, ControlBytes(c));
  }
  const double unitMicros = 1000.0 * score.unitMs;
  for (std::size_t i = 0; i < score.notes.size(); ++i) {
    const ScoreNote& n = score.notes[i];
    const std::size_t first = score.velmNotes[n.parts.front()].eventIndex;
    if (selected != nullptr && (first >= selected->size() || !(*selected)[first])) continue;
    const Placed& p = placement.Notes()[i];
    const auto key = static_cast<std::uint8_t>(n.key);
    SmfTrack& track = tracks[1 + n.channel];
    track.Add(p.start, kRankNoteOn, {static_cast<std::uint8_t>(0x90 | n.channel), key, kVelocity});
    track.Add(p.end, kRankNoteOff, {static_cast<std::uint8_t>(0x80 | n.channel), key, 0x40});
    ++result.notesWritten;
    const double off = std::fabs(result.timing.PlayerMicros(p.start) - unitMicros * n.startUnit) / 1000.0;
    result.worstStartMs = std::max(result.worstStartMs, off);
  }
  result.bytes = WriteSmf(1, result.timing.division, tracks);
  return result;
}

namespace {

// Builds the export of every note and converts it again; true when the
// notes come back equal. Otherwise, where only the last part of a long note
// differs (its gate depends on the ticks left after the last full part),
// its end moves by the difference and the check runs again.
bool Holds(const VelmScore& score, ExportPlan& plan) {
  constexpr int kRounds = 4;
  std::vector<NoteKey> before;
  before.reserve(score.velmNotes.size());
  for (const VelmNote& n : score.velmNotes) before.push_back({n.channel, n.startUnit, n.gate, n.key});
  std::sort(before.begin(), before.end());
  plan.endShift.assign(score.notes.size(), 0);
  for (int round = 0; round < kRounds; ++round) {
    const auto again = ReconvertedNotes(BuildExport(score, nullptr, plan).bytes);
    if (!again) return false;
    std::vector<NoteKey> after = *again;
    std::sort(after.begin(), after.end());
    if (after == before) return true;
    std::map<std::tuple<int, int, std::int64_t>, std::int64_t> gates;
    for (const NoteKey& n : after) gates[{n.channel, n.key, n.startUnit}] = n.gate;
    bool moved = false;
    for (std::size_t i = 0; i < score.notes.size(); ++i) {
      const ScoreNote& n = score.notes[i];
      if (!n.continued) continue;
      const VelmNote& last = score.velmNotes[n.parts.back()];
      const auto found = gates.find({last.channel, last.key, last.startUnit});
      if (found == gates.end() || found->second == last.gate) continue;
      const double ticks =
          static_cast<double>(last.gate - found->second) / static_cast<double>(plan.timing.scale.unitsPerTick);
      std::int64_t shift = std::llround(ticks);
      if (shift == 0) shift = last.gate > found->second ? 1 : -1;
      plan.endShift[i] += shift;
      moved = true;
    }
    if (!moved) return false;
  }
  return false;
}

}  // namespace

ExportPlan PlanExport(const VelmScore& score) {
  ExportPlan finest{ChooseExportTiming(score.rate, score.lastUnit), {}};
  // The parts of a long note depend on the tick grid. On the fine grid they
  // come out as any grid finer than a unit makes them (full parts of 16511
  // units); a file made from a coarser grid is given its own clock back,
  // found by converting again: among the clocks whose full part has the
  // file's gate, from 1 tick up.
  std::optional<std::int64_t> fullGate;
  for (const ScoreNote& n : score.notes)
    if (n.continued) fullGate = score.velmNotes[n.parts.front()].gate;
  if (!fullGate) return finest;
  if (Holds(score, finest)) return finest;
  constexpr int kTries = 64;
  int tries = 0;
  const std::int64_t cMax = FinestExportClock(score.rate, score.lastUnit);
  for (std::int64_t c = 1; c <= cMax && tries < kTries; ++c) {
    if (FullNotePart::For(TimeScale::For(score.rate, static_cast<std::uint16_t>(24 * c), kGeneratedUnitMs)).gate !=
        *fullGate)
      continue;
    ++tries;
    ExportPlan plan{ChooseExportTiming(score.rate, score.lastUnit, c), {}};
    if (Holds(score, plan)) return plan;
  }
  finest.endShift.clear();
  return finest;
}

namespace {

// The rules can leave an event an interval narrower than a tick of the grid
// (a modulation event that re-triggers a note a clock later, where the
// clock crosses a unit's edge right after the event's unit), which that
// grid may miss: other clocks are tried, finest first, until every event
// meets every rule. Nothing when none does within the tries.
std::optional<ExportPlan> OtherGrid(const VelmScore& score, const ExportPlan& plan) {
  constexpr int kTries = 32;
  const std::int64_t cMin = CoarsestExportClock(score.rate, score.lastUnit);
  int tries = 0;
  for (std::int64_t c = FinestExportClock(score.rate, score.lastUnit); c >= cMin && tries < kTries; --c) {
    if (c == plan.timing.scale.ticksPerClock) continue;
    ++tries;
    ExportPlan other{ChooseExportTiming(score.rate, score.lastUnit, c), {}};
    Placement placement(score, other);
    placement.Run();
    if (placement.Conflicts() == 0) return other;
  }
  return std::nullopt;
}

}  // namespace

SmfExport ExportSmf(const VelmScore& score, const std::vector<bool>* selected) {
  const ExportPlan plan = PlanExport(score);
  SmfExport result = BuildExport(score, selected, plan);
  // A plan for long notes keeps its own grid.
  if (result.conflicts == 0 || !plan.endShift.empty()) return result;
  if (const std::optional<ExportPlan> other = OtherGrid(score, plan)) return BuildExport(score, selected, *other);
  return result;
}

}  // namespace orvanex
