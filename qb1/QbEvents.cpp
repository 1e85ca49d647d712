// The QB-1 event stream: notes merged in time order and expressed with the
// step and gate lengths a 2-byte event can carry.
#include "qb1/QbConverter.h"
#include "qb1/QbTables.h"
#include "qb1/StepPlan.h"

namespace orvanex {
namespace {

constexpr std::uint8_t kFinalKey = 116;
// A VELM key k is read as QB-1 key number k + 67: octave o, index i and note
// n (1 to 12) stand for key 12o + 36 + 12i + n and give 12o + 103 + 12i + n.
constexpr std::uint8_t kQbKeyOffset = 67;

// Plan coordinates: a above 48 counts as 50, b above 48 as 49.
const StepPlanEntry& PlanEntry(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t row = (a > 48 ? 50 : a) / 2;
  const std::uint64_t column = b > 48 ? 49 : b;
  return StepPlan[row][column];
}

}  // namespace

int QbConverter::ReadNextNote(TrackMerge& merge) {
  if (stepsWhole_) return NextNoteOfSteps(merge);
  const TrackInfo& info = tracks_[merge.track];
  if (!SeekTo(merge.readPosition)) return kQbBadFile;
  std::uint64_t time = merge.time;
  while (!AtSequenceEnd(info)) {
    SequenceEvent event{};
    if (int r = ReadSequenceEvent(info, false, time, event); r < 0) return r;
    if (event.kind == SequenceEvent::kEnd) break;
    if (event.kind != SequenceEvent::kControl && event.kind != SequenceEvent::kNote) continue;
    const int q = FindChannel(merge.track, event.channel);
    if (q < 0) continue;
    if (event.kind == SequenceEvent::kControl) {
      ApplyControl(channels_[q], event.type, event.value, false);
      continue;
    }
    const std::uint32_t index = merge.notesRead++;
    const std::uint64_t gate = std::uint64_t{event.gate} * info.gateUnit;
    if (gate == 0) {
      ReportNote(static_cast<std::uint8_t>(q), event, time, index, gate, QbNoteOutcome::kNoGate);
      continue;
    }
    if (!InPlayRange(info, time)) {
      ReportNote(static_cast<std::uint8_t>(q), event, time, index, gate, QbNoteOutcome::kOutsidePlayRange);
      continue;
    }
    merge.pending = {true,        static_cast<std::uint8_t>(q), KeyNumber(channels_[q], event), time, gate, index,
                     event.offset};
    merge.readPosition = readPosition_;
    merge.time = time;
    return 0;
  }
  merge.pending.present = false;
  merge.done = true;
  return 0;
}

// ReadNextNote over the events the first pass kept, which are those the
// bytes would give again (the same grammar over the same bytes).
int QbConverter::NextNoteOfSteps(TrackMerge& merge) {
  const TrackInfo& info = tracks_[merge.track];
  while (merge.step < stepCount_) {
    const PassStep& s = steps_[merge.step++];
    const int q = FindChannel(merge.track, s.channel);
    if (q < 0) continue;
    if (s.kind == SequenceEvent::kControl) {
      ApplyControl(channels_[q], s.first, s.second, false);
      continue;
    }
    SequenceEvent event{};
    event.kind = SequenceEvent::kNote;
    event.channel = s.channel;
    event.octave = s.first;
    event.note = s.second;
    event.gate = s.gate;
    event.offset = s.offset;
    const std::uint32_t index = merge.notesRead++;
    const std::uint64_t gate = std::uint64_t{s.gate} * info.gateUnit;
    if (gate == 0) {
      ReportNote(static_cast<std::uint8_t>(q), event, s.time, index, gate, QbNoteOutcome::kNoGate);
      continue;
    }
    if (!InPlayRange(info, s.time)) {
      ReportNote(static_cast<std::uint8_t>(q), event, s.time, index, gate, QbNoteOutcome::kOutsidePlayRange);
      continue;
    }
    merge.pending = {true,        static_cast<std::uint8_t>(q), KeyNumber(channels_[q], event), s.time, gate, index,
                     event.offset};
    merge.time = s.time;
    return 0;
  }
  merge.pending.present = false;
  merge.done = true;
  return 0;
}

int QbConverter::WriteEvents() {
  TrackMerge merges[kChannels] = {};
  int mergeCount = 0;
  for (int e = 0; e < channelCount_; ++e) {
    if (e > 0 && channelList_[e].track == channelList_[e - 1].track) continue;
    TrackMerge& m = merges[mergeCount++];
    m.track = channelList_[e].track;
    m.readPosition = tracks_[m.track].sequenceStart;
  }
  for (int q = 0; q < channelCount_; ++q) channels_[q].octaveShift = 0;
  const int result = MergeTracks(merges, mergeCount);
  ReportEndOfStream(merges, mergeCount, result);
  return result;
}

// Emits the tracks' notes in time order (equal times in list order), then
// the end of the stream.
int QbConverter::MergeTracks(TrackMerge* merges, int mergeCount) {
  for (;;) {
    for (int i = 0; i < mergeCount; ++i) {
      if (int r = FillPending(merges[i]); r < 0) return r;
    }
    bool anyLeft = false;
    std::uint64_t earliest = 0;
    for (int i = 0; i < mergeCount; ++i) {
      if (merges[i].done) continue;
      if (!anyLeft || merges[i].pending.time < earliest) earliest = merges[i].pending.time;
      anyLeft = true;
    }
    if (!anyLeft) break;
    for (int i = 0; i < mergeCount; ++i) {
      TrackMerge& m = merges[i];
      if (m.done || m.pending.time != earliest) continue;
      const int r = EmitNote(m.pending);
      m.pending.present = false;  // emitted, or reported by EmitNote when the area is full
      if (r != 0) return r;
    }
  }
  return EmitEndOfStream();
}

// Reads the track's next note that lies inside its channel's window; the
// notes outside it are left out.
int QbConverter::FillPending(TrackMerge& m) {
  while (!m.done && !m.pending.present) {
    if (!SeekTo(m.readPosition)) return kQbBadFile;
    if (int r = ReadNextNote(m); r < 0) return r;
    if (!m.pending.present) break;
    const ChannelSetup& c = channels_[m.pending.channel];
    if (m.pending.key < c.lowKeyLimit || m.pending.key > c.highKeyLimit) {
      ReportNote(m.pending, QbNoteOutcome::kOutsideWindow);
      m.pending.present = false;
      outOfRange_ = true;
    }
  }
  return 0;
}

// One note of the stream: every channel is brought up to the note's instant,
// then the note starts on its channel, or goes on as the note of the same
// pitch sounding there.
int QbConverter::EmitNote(const PendingNote& note) {
  const int q = note.channel;
  instant_ = MsToUnits(note.time) & ~std::uint64_t{1};
  const std::uint8_t n = EncodeNote(channels_[q].windowOffset, note.channel, note.key);
  LeadInFromStart(q);
  const bool tie = MeetSoundingNote(q, n, note.time + note.gate);
  if (tie) ReportNote(note, QbNoteOutcome::kJoined);
  if (int r = AdvanceChannelsTo(q, n); r != 0) {
    if (!tie) ReportNote(note, QbNoteOutcome::kNoRoom);
    return r;
  }
  SetVibrato(q, tie);
  if (!tie) StartNote(q, note, n);
  lastEmitting_ = static_cast<std::int16_t>(q);
  return 0;
}

// The end of the stream carries no note: it plays every sounding channel to
// the end of its note, or to the global stop. The channel and key it encodes
// (channel 0, key 116) only decide which note the advance may cut.
int QbConverter::EmitEndOfStream() {
  instant_ = EndOfStreamInstant() & ~std::uint64_t{1};
  const std::uint8_t n = EncodeNote(channels_[0].windowOffset, 0, kFinalKey);
  LeadInFromStart(0);
  if (int r = AdvanceChannelsTo(0, n); r != 0) return r;
  lastEmitting_ = 0;
  return 0;
}

// The global stop, with every note sounding past it cut there; without one,
// the latest end of a sounding note (channel 0's note end at the least).
std::uint64_t QbConverter::EndOfStreamInstant() {
  if (globalStop_.present && globalStop_.reached) {
    const std::uint64_t stop = MsToUnits(globalStop_.time);
    for (int c = 0; c < channelCount_; ++c) {
      if (emit_[c].state != kStateIdle && emit_[c].noteEnd > stop) emit_[c].noteEnd = stop;
    }
    return stop;
  }
  std::uint64_t end = emit_[0].noteEnd;
  for (int c = 0; c < channelCount_; ++c) {
    if (emit_[c].state != kStateIdle && emit_[c].noteEnd > end) end = emit_[c].noteEnd;
  }
  return end;
}

// Before the first note its channel rests from the start point (or 0).
void QbConverter::LeadInFromStart(int q) {
  if (!firstNote_) return;
  firstNote_ = false;
  const std::uint64_t s0 = globalStart_.present && globalStart_.reached ? MsToUnits(globalStart_.time) : 0;
  if (instant_ == s0) return;
  QbChannelState& self = emit_[q];
  self.writtenTime = s0;
  self.noteEnd = s0;
  self.vibrato = 0;
  self.state = kStateSounding;
  self.noteByte = static_cast<std::uint8_t>(q);
  lastEmitting_ = static_cast<std::int16_t>(q);
}

// A new note meets the note still sounding on its channel: the same pitch
// goes on to the new note's end (a tie, returned true); another pitch that
// arrives where the channel's events reach drops the rest of the old note.
bool QbConverter::MeetSoundingNote(int q, std::uint8_t n, std::uint64_t endMs) {
  QbChannelState& self = emit_[q];
  if (self.state == kStateIdle || self.noteEnd <= instant_) return false;
  if (self.noteByte == n) {
    self.noteEnd = MsToUnits(endMs);
    return true;
  }
  if (self.writtenTime == instant_) {
    self.state = kStateIdle;
    ReportOpenNote(q, QbNoteOutcome::kDisplaced);
  }
  return false;
}

// Advances every channel to the instant, the channels furthest behind first;
// of a group equally far behind, the one whose plan takes the shortest step
// writes it and the others write step 0 beside it.
int QbConverter::AdvanceChannelsTo(int q, std::uint8_t n) {
  for (;;) {
    const CandidateList group = ChannelsFurthestBehind();
    if (group.count == 0) return 0;
    std::uint64_t newTime = 0;
    const int best = ShortestStep(group, newTime);
    for (int i = 0; i < group.count; ++i) {
      if (group.channels[i] == best) continue;
      if (int r = AdvanceChannel(group.channels[i], newTime, true); r != 0) return r;
    }
    if (int r = AdvanceChannel(best, newTime, false); r != 0) return r;
    for (int i = 0; i < group.count; ++i) {
      QbChannelState& e = emit_[group.channels[i]];
      e.writtenTime = emit_[best].writtenTime;
      // A different pitch arriving at the instant cuts this channel's note.
      if (group.channels[i] == q && e.state != kStateIdle && e.writtenTime >= instant_ && e.noteByte != n) {
        e.state = kStateIdle;
      }
    }
  }
}

// The channels that are not idle and whose events reach least far, short of
// the instant, in channel order.
QbConverter::CandidateList QbConverter::ChannelsFurthestBehind() const {
  CandidateList group{};
  std::uint64_t w = 0;
  for (int c = 0; c < channelCount_; ++c) {
    const QbChannelState& e = emit_[c];
    if (e.state == kStateIdle || e.writtenTime >= instant_) continue;
    if (group.count == 0 || e.writtenTime < w) {
      group.count = 0;
      w = e.writtenTime;
    }
    if (e.writtenTime == w) group.channels[group.count++] = static_cast<std::uint8_t>(c);
  }
  return group;
}

// The member of the group whose plan entry takes the shortest step (the
// first on a tie, and the first when none is shorter than the whole way to
// the instant); newTime receives where that step ends.
int QbConverter::ShortestStep(const CandidateList& group, std::uint64_t& newTime) const {
  const std::uint64_t w = emit_[group.channels[0]].writtenTime;
  std::uint64_t step = instant_ - w;
  int best = group.channels[0];
  for (int i = 0; i < group.count; ++i) {
    const QbChannelState& e = emit_[group.channels[i]];
    const std::uint64_t a = instant_ - e.writtenTime;
    const std::uint64_t b = e.noteEnd > e.writtenTime ? e.noteEnd - e.writtenTime : 0;
    const std::uint8_t length = kQbStepLengths[PlanEntry(a, b).step];
    if (length < step) {
      step = length;
      best = group.channels[i];
    }
  }
  newTime = w + step;
  return best;
}

// Modulation 64 and up plays the note with vibrato; a tie whose vibrato
// changes must write its next event.
void QbConverter::SetVibrato(int q, bool tie) {
  QbChannelState& self = emit_[q];
  const std::uint8_t vibrato = channels_[q].modulation < 64 ? 0 : 1;
  if (tie && self.vibrato != vibrato) self.vibratoChange = true;
  self.vibrato = vibrato;
}

// The note starts at the instant unless its end converts to that instant.
void QbConverter::StartNote(int q, const PendingNote& note, std::uint8_t n) {
  QbChannelState& self = emit_[q];
  self.writtenTime = instant_;
  self.noteEnd = MsToUnits(note.time + note.gate);
  self.gateEnd = instant_;
  if (self.writtenTime == self.noteEnd) {
    ReportNote(note, QbNoteOutcome::kTooShort);
    return;
  }
  self.noteByte = n;
  self.state = kStateNew;
  if (report_ == nullptr) return;
  ReportOpenNote(q, QbNoteOutcome::kDisplaced);  // a note before it that wrote nothing
  openNotes_[q] = note;
}

int QbConverter::AdvanceChannel(int c, std::uint64_t newTime, bool other) {
  QbChannelState& e = emit_[c];
  const std::uint64_t a = other ? 0 : instant_ - e.writtenTime;
  const std::uint64_t b = e.noteEnd > e.writtenTime ? e.noteEnd - e.writtenTime : 0;
  const StepPlanEntry& plan = PlanEntry(a, b);
  if (b == 0) {
    if (a != 0 && !WriteRestEvent(c, plan.step)) return kOutputFullSignal;
  } else {
    std::uint64_t end = e.writtenTime + QbGateLength(plan.gate, plan.step);
    // A flagged event alongside the best channel's may be left out while the
    // gate already written still covers it.
    if (other && plan.flag != 0 && !e.vibratoChange && newTime < e.gateEnd && newTime < end) {
      end = e.gateEnd;
    } else {
      e.vibratoChange = false;
      if (!WriteNoteEvent(e.noteByte, plan.step, plan.gate, e.vibrato)) return kOutputFullSignal;
      ReportOpenNote(c, QbNoteOutcome::kKept);
    }
    e.gateEnd = end;
  }
  if (plan.flag == 0) {
    e.state = e.noteEnd > instant_ ? kStateSounding : kStateIdle;
  } else {
    e.state = kStateSounding;
  }
  if (a != 0) e.writtenTime += kQbStepLengths[plan.step];
  return 0;
}

// Note event: note byte; vibrato bit 7, step code bits 6-3, gate code 2-0.
inline bool QbConverter::WriteNoteEvent(std::uint8_t noteByte, std::uint8_t stepCode, std::uint8_t gateCode,
                                 std::uint8_t vibrato) {
  return WriteEvent(noteByte, static_cast<std::uint8_t>((vibrato << 7) | (stepCode << 3) | gateCode));
}

// Rest event: 0x30 + channel; step code bits 6-3.
inline bool QbConverter::WriteRestEvent(int q, std::uint8_t stepCode) {
  return WriteEvent(static_cast<std::uint8_t>(0x30 + q), static_cast<std::uint8_t>(stepCode * 8));
}

// Events follow a whole setup block only: once a setup write was refused the
// stream counts as full, so no event lands where the setup block belongs.
inline bool QbConverter::WriteEvent(std::uint8_t first, std::uint8_t second) {
  const std::uint8_t bytes[2] = {first, second};
  if (sink_ == &memorySink_) return setupWhole_ && memorySink_.Write(bytes, 2);  // without the virtual call
  return setupWhole_ && sink_->Write(bytes, 2);
}

void QbConverter::ReportWindows() {
  if (report_ == nullptr) return;
  for (int q = 0; q < channelCount_; ++q) {
    const ChannelSetup& c = channels_[q];
    const bool has = c.lowKeyLimit <= c.highKeyLimit;
    report_->windows.push_back({channelList_[q].velmChannel, has,
                                static_cast<std::uint8_t>(has ? c.lowKeyLimit - kQbKeyOffset : 0),
                                static_cast<std::uint8_t>(has ? c.highKeyLimit - kQbKeyOffset : 0)});
  }
}

void QbConverter::ReportNote(const PendingNote& note, QbNoteOutcome outcome) {
  if (report_ == nullptr) return;
  report_->Add({note.index, static_cast<std::uint32_t>(note.offset), channelList_[note.channel].velmChannel,
                note.channel, static_cast<std::uint32_t>(note.time), static_cast<std::uint8_t>(note.key - kQbKeyOffset),
                static_cast<std::uint32_t>(note.gate), outcome});
}

void QbConverter::ReportNote(std::uint8_t q, const SequenceEvent& event, std::uint64_t time, std::uint32_t index,
                             std::uint64_t gateMs, QbNoteOutcome outcome) {
  if (report_ == nullptr) return;
  ReportNote({true, q, KeyNumber(channels_[q], event), time, gateMs, index, event.offset}, outcome);
}

// The outcome of the note started on channel q, if it still has none.
void QbConverter::ReportOpenNote(int q, QbNoteOutcome outcome) {
  if (report_ == nullptr || !openNotes_[q].present) return;
  ReportNote(openNotes_[q], outcome);
  openNotes_[q].present = false;
}

// Notes still without an outcome when the stream ends: with the area full,
// those started and those not reached yet have no room; after a whole
// stream, a started note that wrote nothing was cut at the stop point.
void QbConverter::ReportEndOfStream(TrackMerge* merges, int mergeCount, int events) {
  if (report_ == nullptr || events < 0) return;
  const bool full = events == kOutputFullSignal;
  for (int q = 0; q < channelCount_; ++q) {
    ReportOpenNote(q, full ? QbNoteOutcome::kNoRoom : QbNoteOutcome::kOutsidePlayRange);
  }
  if (!full) return;
  for (int i = 0; i < mergeCount; ++i) {
    TrackMerge& m = merges[i];
    for (;;) {
      if (m.pending.present) ReportNote(m.pending, QbNoteOutcome::kNoRoom);
      m.pending.present = false;
      if (m.done || !SeekTo(m.readPosition) || ReadNextNote(m) < 0) break;
    }
  }
}

}  // namespace orvanex
