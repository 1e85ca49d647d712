// The QB-1 event stream: notes merged in time order and expressed with the
// step and gate lengths a 2-byte event can carry.
#include "qb1/QbConverter.h"
#include "qb1/QbTables.h"
#include "qb1/StepPlan.h"

namespace orvanex {
namespace {

constexpr std::uint8_t kFinalKey = 116;

// Plan coordinates: a above 48 counts as 50, b above 48 as 49.
const StepPlanEntry& PlanEntry(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t row = (a > 48 ? 50 : a) / 2;
  const std::uint64_t column = b > 48 ? 49 : b;
  return StepPlan[row][column];
}

}  // namespace

int QbConverter::ReadNextNote(TrackMerge& merge) {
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
    const std::uint64_t gate = std::uint64_t{event.gate} * info.gateUnit;
    if (gate == 0 || !InPlayRange(info, time)) continue;
    merge.pending = {true, static_cast<std::uint8_t>(q), KeyNumber(channels_[q], event), time, gate};
    merge.readPosition = readPosition_;
    merge.time = time;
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
      const PendingNote& p = m.pending;
      if (int r = EmitNote(p.channel, p.key, p.time, p.gate); r != 0) return r;
      m.pending.present = false;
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
      m.pending.present = false;
      outOfRange_ = true;
    }
  }
  return 0;
}

// One note of the stream: every channel is brought up to the note's instant,
// then the note starts on channel q, or goes on as the note of the same pitch
// sounding there.
int QbConverter::EmitNote(int q, std::uint8_t k, std::uint64_t timeMs, std::uint64_t gateMs) {
  instant_ = MsToUnits(timeMs) & ~std::uint64_t{1};
  const std::uint8_t n = EncodeNote(channels_[q].windowOffset, static_cast<std::uint8_t>(q), k);
  LeadInFromStart(q);
  const bool tie = MeetSoundingNote(q, n, timeMs + gateMs);
  if (int r = AdvanceChannelsTo(q, n); r != 0) return r;
  SetVibrato(q, tie);
  if (!tie) StartNote(q, n, timeMs + gateMs);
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
  if (self.writtenTime == instant_) self.state = kStateIdle;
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
void QbConverter::StartNote(int q, std::uint8_t n, std::uint64_t endMs) {
  QbChannelState& self = emit_[q];
  self.writtenTime = instant_;
  self.noteEnd = MsToUnits(endMs);
  self.gateEnd = instant_;
  if (self.writtenTime != self.noteEnd) {
    self.noteByte = n;
    self.state = kStateNew;
  }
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
bool QbConverter::WriteNoteEvent(std::uint8_t noteByte, std::uint8_t stepCode, std::uint8_t gateCode,
                                 std::uint8_t vibrato) {
  return WriteEvent(noteByte, static_cast<std::uint8_t>((vibrato << 7) | (stepCode << 3) | gateCode));
}

// Rest event: 0x30 + channel; step code bits 6-3.
bool QbConverter::WriteRestEvent(int q, std::uint8_t stepCode) {
  return WriteEvent(static_cast<std::uint8_t>(0x30 + q), static_cast<std::uint8_t>(stepCode * 8));
}

// Events follow a whole setup block only: once a setup write was refused the
// stream counts as full, so no event lands where the setup block belongs.
bool QbConverter::WriteEvent(std::uint8_t first, std::uint8_t second) {
  const std::uint8_t bytes[2] = {first, second};
  return setupWhole_ && sink_->Write(bytes, 2);
}

}  // namespace orvanex
