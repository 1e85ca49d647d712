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
      TrackMerge& m = merges[i];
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
      if (int r = EmitNote(p.channel, p.key, p.time, p.gate, false); r != 0) return r;
      m.pending.present = false;
    }
  }
  return EmitNote(0, kFinalKey, 0, 0, true);
}

int QbConverter::EmitNote(int q, std::uint8_t k, std::uint64_t timeMs, std::uint64_t gateMs, bool final) {
  bool tie = false;
  std::uint64_t t = 0;
  if (!final) {
    t = MsToUnits(timeMs);
  } else if (globalStop_.present && globalStop_.reached) {
    t = MsToUnits(globalStop_.time);
    for (int c = 0; c < channelCount_; ++c) {
      if (emit_[c].state != kStateIdle && emit_[c].noteEnd > t) emit_[c].noteEnd = t;
    }
  } else {
    t = emit_[0].noteEnd;
    for (int c = 0; c < channelCount_; ++c) {
      if (emit_[c].state != kStateIdle && emit_[c].noteEnd > t) t = emit_[c].noteEnd;
    }
  }
  if (final) k = kFinalKey;
  t &= ~std::uint64_t{1};
  instant_ = t;
  const std::uint8_t n = EncodeNote(channels_[q].windowOffset, static_cast<std::uint8_t>(q), k);
  QbChannelState& self = emit_[q];

  // Before the first note the channel rests from the start point (or 0).
  if (firstNote_) {
    const std::uint64_t s0 = globalStart_.present && globalStart_.reached ? MsToUnits(globalStart_.time) : 0;
    if (t != s0) {
      self.writtenTime = s0;
      self.noteEnd = s0;
      self.vibrato = 0;
      self.state = kStateSounding;
      self.noteByte = static_cast<std::uint8_t>(q);
      lastEmitting_ = static_cast<std::int16_t>(q);
    }
    firstNote_ = false;
  }

  // Only a real note continues or cuts the one sounding on its channel. The
  // final call carries no note: taken as one, a last note ending on an odd
  // unit would "continue" to MsToUnits(0) and turn into rests.
  if (!final && self.state != kStateIdle && self.noteEnd > t) {
    if (self.noteByte == n) {
      self.noteEnd = MsToUnits(timeMs + gateMs);  // same pitch: the note goes on
      tie = true;
    } else if (self.writtenTime == t) {
      self.state = kStateIdle;
    }
  }

  // Advance every channel to the instant, the channels furthest behind first.
  for (;;) {
    candidateCount_ = 0;
    std::uint64_t w = 0;
    for (int c = 0; c < channelCount_; ++c) {
      const QbChannelState& e = emit_[c];
      if (e.state == kStateIdle || e.writtenTime >= t) continue;
      if (candidateCount_ == 0 || e.writtenTime < w) {
        candidateCount_ = 0;
        w = e.writtenTime;
      }
      if (e.writtenTime == w) candidates_[candidateCount_++] = static_cast<std::uint8_t>(c);
    }
    if (candidateCount_ == 0) break;
    std::uint64_t step = t - w;
    int best = candidates_[0];
    for (int i = 0; i < candidateCount_; ++i) {
      const QbChannelState& e = emit_[candidates_[i]];
      const std::uint64_t a = t - e.writtenTime;
      const std::uint64_t b = e.noteEnd > e.writtenTime ? e.noteEnd - e.writtenTime : 0;
      const std::uint8_t length = kQbStepLengths[PlanEntry(a, b).step];
      if (length < step) {
        step = length;
        best = candidates_[i];
      }
    }
    const std::uint64_t newTime = w + step;
    for (int i = 0; i < candidateCount_; ++i) {
      if (candidates_[i] == best) continue;
      if (int r = AdvanceChannel(candidates_[i], newTime, true); r != 0) return r;
    }
    if (int r = AdvanceChannel(best, newTime, false); r != 0) return r;
    for (int i = 0; i < candidateCount_; ++i) {
      QbChannelState& e = emit_[candidates_[i]];
      e.writtenTime = emit_[best].writtenTime;
      // A different pitch arriving at the instant cuts this channel's note.
      if (candidates_[i] == q && e.state != kStateIdle && e.writtenTime >= t && e.noteByte != n) {
        e.state = kStateIdle;
      }
    }
  }

  if (!final) {
    if (channels_[q].modulation < 64) {
      if (tie && self.vibrato == 1) self.vibratoChange = true;
      self.vibrato = 0;
    } else {
      if (tie && self.vibrato == 0) self.vibratoChange = true;
      self.vibrato = 1;
    }
    if (!tie) {
      self.writtenTime = t;
      self.noteEnd = MsToUnits(timeMs + gateMs);
      self.gateEnd = t;
      // A note whose end converts to its start is not started.
      if (self.writtenTime != self.noteEnd) {
        self.noteByte = n;
        self.state = kStateNew;
      }
    }
  }
  lastEmitting_ = static_cast<std::int16_t>(q);
  return 0;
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
