#include "velm/SequenceDataEncoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include "velm/ExclusiveMessages.h"
#include "velm/SequenceDataHeldNotes.h"
#include "velm/SequenceDataNotes.h"
#include "velm/SequenceDataStream.h"
#include "velm/SequenceDataVolume.h"
#include "velm/SequenceDataWorkingList.h"
#include "velm/TempoRate.h"
#include "velm/TimeMath.h"

namespace orvanex {

namespace {

// Long control event types (second byte channel * 64 + 0x30 + type); the
// octave shift, type 2, is WriteNote's.
constexpr std::uint8_t kProgramChange = 0;
constexpr std::uint8_t kBankSelect = 1;
constexpr std::uint8_t kModulation = 3;
constexpr std::uint8_t kVolume = 7;
constexpr std::uint8_t kExpression = 11;

std::uint8_t ControlByte(std::uint32_t channel, std::uint8_t type) {
  return static_cast<std::uint8_t>(channel * 64 + 0x30 + type);
}

// The stream's first block: bytes per event, at most kMostReserved.
constexpr std::uint64_t kReservedBytesPerEvent = 3;
constexpr std::uint64_t kMostReserved = 64 * 1024;

class Encoder {
 public:
  Encoder(ByteBuffer& out, std::uint16_t tempo, std::uint16_t division, std::uint16_t timeBaseMs,
          SeekPhraseMarks& marks, std::int32_t ceiling)
      : stream_(out, ceiling),
        rate_(TempoRate(tempo)),
        time_(TimeScale::For(rate_, division, timeBaseMs)),
        marks_(marks) {
    const FullNotePart part = FullNotePart::For(time_);
    fullPart_ = part.ticks;
    fullGate_ = part.gate;
    fullGateRounded_ = part.gateRounded;
    // A full part: its duration (one byte at least), the note byte and the
    // gate.
    fullPartBytes_ = 2 + (fullGate_ < 128 ? 1 : 2);
    lastScaled_ = time_.Scaled(0);
  }

  void Run(const SetupRecord& setup, const EventList& events, ByteBuffer& out) {
    // A few bytes per event cover most songs in one block; the cap keeps a
    // list of events that write nothing from holding much. A power of two,
    // so that the doublings that follow end exactly at the stream's ceiling.
    const std::uint64_t estimate = kReservedBytesPerEvent * static_cast<std::uint64_t>(events.Count()) + 64;
    out.Reserve(static_cast<std::int64_t>(std::bit_ceil(std::min(estimate, kMostReserved))));
    WriteHeader(setup);
    const SequenceDataWorkingList working(events, time_.ticksPerClock);
    for (const WorkingEvent& e : working.Events()) {
      while (EmitContinuations(e.StartTick())) {}
      if (e.Kind() != Ordinary) WriteMark(e);
      else WriteEvent(e);
    }
    WriteEndOfSong();
  }

 private:
  void Raise(std::int64_t start, std::int64_t end) {
    latestStart_ = std::max(latestStart_, start);
    latestEnd_ = std::max(latestEnd_, end);
  }

  // The duration from the last written event to tick, which becomes the
  // last time: Delta(tick, last time), with S(last time) kept.
  void WriteDurationTo(std::int64_t tick) {
    const std::int64_t scaled = time_.Scaled(tick);
    WriteDuration(stream_, scaled - lastScaled_);
    lastScaled_ = scaled;
  }

  void WriteHeader(const SetupRecord& setup) {
    // Duration 0 and the 6-byte exclusive event with the rate byte.
    const ExclusiveForm& f = kSequenceRateForm;
    stream_.Put({0x00, kExclusiveStatus[0], kExclusiveStatus[1], f.length, f.prefix[0], f.prefix[1], f.prefix[2],
                 f.prefix[3], rate_, kEndOfExclusive});
    for (std::uint32_t ch = 0; ch < 4; ++ch) stream_.Put({0x00, 0x00, ControlByte(ch, kBankSelect), setup.bank[ch]});
    for (std::uint32_t ch = 0; ch < 4; ++ch)
      stream_.Put({0x00, 0x00, ControlByte(ch, kProgramChange), setup.program[ch]});
    // The volumes in force before the first note, unconverted.
    for (std::uint32_t ch = 0; ch < 4; ++ch) stream_.Put({0x00, 0x00, ControlByte(ch, kVolume), setup.volume[ch]});
  }

  // A mark: a no-operation event whose end is the position recorded.
  void WriteMark(const WorkingEvent& e) {
    WriteDurationTo(e.StartTick());
    stream_.Put({0xFF, 0x00});
    const auto p = static_cast<std::uint32_t>(stream_.Size());
    const std::int32_t kind = e.Kind();
    if (kind == StartPoint) {
      marks_.startPosition = p;
    } else if (kind == StopPoint) {
      marks_.stopPosition = p;
    } else if (kind >= 1 && kind <= 7) {
      marks_.AddPhraseMark(kPhraseLetters[kind - 1], p);
    } else if (kind >= 10 && kind <= 15) {
      marks_.AddPhraseMark('\0', p);
    }
    Raise(e.StartTick(), e.StartTick());
  }

  void WriteEvent(const WorkingEvent& e) {
    const std::uint8_t status = e.ByteAt(0);
    const std::uint32_t channel = status & 0x0Fu;
    if (channel >= 4) return;
    switch (status >> 4) {
      case 0x9:
        if (e.EndTick() > e.StartTick()) WriteNoteEvent(e, channel);
        return;
      case 0xB:
        switch (e.ByteAt(1)) {
          case 0: return WriteControl(e, channel, kBankSelect, e.ByteAt(2));
          case 1: return WriteControl(e, channel, kModulation, e.ByteAt(2));
          case 7: return WriteControl(e, channel, kVolume, VolumeTable(e.ByteAt(2)));
          case 11: return WriteControl(e, channel, kExpression, e.ByteAt(2));
          default: return;
        }
      case 0xC: return WriteControl(e, channel, kProgramChange, e.ByteAt(1));
      default: return;
    }
  }

  void WriteControl(const WorkingEvent& e, std::uint32_t channel, std::uint8_t type, std::uint8_t value) {
    WriteDurationTo(e.StartTick());
    Raise(e.StartTick(), e.StartTick());
    stream_.Put({0x00, ControlByte(channel, type), value});
  }

  void WriteNoteEvent(const WorkingEvent& e, std::uint32_t channel) {
    const std::int64_t start = e.StartTick();
    const std::int64_t end = e.EndTick();
    const std::uint32_t key = e.ByteAt(1);
    WriteDurationTo(start);
    const std::int64_t gate = time_.Scaled(end) - lastScaled_;  // Delta(end, start)
    if (gate <= kMaxDuration) {
      WriteNote(stream_, channel, key, gate, octaves_);
      Raise(start, end);
      return;
    }
    // Too long for one gate: a full part now, the rest held for later.
    WriteNote(stream_, channel, key, fullGate_, octaves_);
    if (held_.Holds(channel, key)) owed_ -= Owed(held_.Hold(channel, key));
    HeldNote& held = held_.Hold(channel, key);
    held.key = key;
    held.nextTick = start + fullPart_ - 1;
    held.remaining = (end - start) - fullPart_ + 1;
    StartEarlier(held, start);
    owed_ += Owed(held);
    stream_.Expect(owed_);
  }

  // The fewest bytes the held note's parts still write: while more than
  // 3 * fullPart_ ticks are left, their gate passes 16511 units and a full
  // part follows, which takes fullPart_ - 1 of them (StartEarlier only
  // adds ticks). A note held for days at a fast rate is thus refused at
  // once, not after writing 16 MiB of parts.
  [[nodiscard]] std::int64_t Owed(const HeldNote& h) const {
    if (fullPart_ <= 1 || h.remaining <= 3 * fullPart_) return 0;
    return (h.remaining - 3 * fullPart_) / (fullPart_ - 1) * fullPartBytes_;
  }

  // The continuation begins before the previous part's gate has run out:
  // moved one tick earlier while it would start exactly at that gate's end.
  void StartEarlier(HeldNote& held, std::int64_t partStart) const {
    while (time_.Delta(held.nextTick, partStart) == fullGateRounded_) {
      --held.nextTick;
      ++held.remaining;
    }
  }

  // Writes the held parts due earliest before limit; false when none is.
  bool EmitContinuations(std::int64_t limit) {
    if (held_.Count() == 0) return false;
    std::int64_t m = std::numeric_limits<std::int64_t>::max();
    bool found = false;
    held_.ForEach([&](std::uint32_t, HeldNote& h) {
      if (h.nextTick < limit && h.nextTick < m) {
        m = h.nextTick;
        found = true;
      }
    });
    if (!found) return false;
    bool first = true;
    held_.ForEach([&](std::uint32_t channel, HeldNote& h) {
      if (h.nextTick != m) return;
      WriteDuration(stream_, first ? time_.Scaled(m) - lastScaled_ : 0);
      first = false;
      const std::int64_t end = h.nextTick + h.remaining;
      const std::int64_t gate = time_.Scaled(h.remaining) - time_.Scaled(0);
      owed_ -= Owed(h);
      if (gate <= kMaxDuration) {
        WriteNote(stream_, channel, h.key, gate, octaves_);
        held_.Release(h);
      } else {
        WriteNote(stream_, channel, h.key, fullGate_, octaves_);
        h.nextTick += fullPart_ - 1;
        h.remaining -= fullPart_ - 1;
        StartEarlier(h, m);
        owed_ += Owed(h);
      }
      latestEnd_ = std::max(latestEnd_, end);
    });
    lastScaled_ = time_.Scaled(m);
    latestStart_ = std::max(latestStart_, m);
    stream_.Expect(owed_);
    return true;
  }

  void WriteEndOfSong() {
    while (EmitContinuations(std::numeric_limits<std::int64_t>::max())) {}
    const bool stopAtEnd =
        marks_.stopPosition.has_value() && *marks_.stopPosition == static_cast<std::uint32_t>(stream_.Size());
    if (stopAtEnd || !marks_.phraseMarks.empty()) {
      // The end marker stands at the later of the last event and the last
      // note end.
      WriteDuration(stream_, time_.Delta(latestEnd_, latestStart_));
      stream_.Put({0xFF, 0x00});
      marks_.endPosition = static_cast<std::uint32_t>(stream_.Size());
      stream_.Put({0x00, 0xFF, 0x00});
    }
    stream_.Put({0x00, 0x00, 0x00, 0x00});
  }

  SequenceDataStream stream_;
  std::uint8_t rate_;
  TimeScale time_;
  SeekPhraseMarks& marks_;
  std::int64_t fullPart_ = 0;         // Q, ticks
  std::int64_t fullGate_ = 0;         // S(Q) - S(0), units
  std::int64_t fullGateRounded_ = 0;  // round(Q * f), units
  std::int64_t fullPartBytes_ = 0;    // the fewest bytes of a full part
  std::int64_t owed_ = 0;             // the fewest bytes the held notes still write
  // S(t) of the last time written (tick 0 at the start): every duration is
  // the next time's S(t) minus it.
  std::int64_t lastScaled_ = 0;
  std::int64_t latestStart_ = 0;
  std::int64_t latestEnd_ = 0;
  ChannelOctaves octaves_{};
  SequenceDataHeldNotes held_;
};

}  // namespace

void EncodeSequenceData(ByteBuffer& out, std::uint16_t tempo, std::uint16_t division, std::uint16_t timeBaseMs,
                        const SetupRecord& setup, const EventList& events, SeekPhraseMarks& marks,
                        std::int32_t ceiling) {
  Encoder(out, tempo, division, timeBaseMs, marks, ceiling).Run(setup, events, out);
}

}  // namespace orvanex
