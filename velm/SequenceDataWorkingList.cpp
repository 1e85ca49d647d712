#include "velm/SequenceDataWorkingList.h"

#include <algorithm>
#include <array>
#include <new>

#include "base/ErrorCodes.h"

namespace orvanex {

namespace {

bool IsNoteOn(const MidiEvent& e) { return (e.ByteAt(0) & 0xF0) == 0x90; }
std::uint32_t ChannelOf(const MidiEvent& e) { return e.ByteAt(0) & 0x0Fu; }

}  // namespace

SequenceDataWorkingList::SequenceDataWorkingList(const EventList& events, std::uint32_t ticksPerClock) {
  // A constructor that throws gets no destructor call: the copies made so
  // far are deleted here.
  try {
    KeepNotes(events, ticksPerClock);
    RetriggerModulation(ticksPerClock);
  } catch (...) {
    DeleteCopies();
    throw;
  }
}

SequenceDataWorkingList::~SequenceDataWorkingList() { DeleteCopies(); }

void SequenceDataWorkingList::DeleteCopies() {
  for (std::int32_t i = 0; i < copies_.Count(); ++i) delete copies_.At(i);
}

MidiEvent* SequenceDataWorkingList::Adopt(const MidiEvent& source, std::uint32_t startTick, std::uint32_t endTick) {
  auto* copy = new (std::nothrow) MidiEvent(startTick, source.ByteCount(), source.Bytes(), endTick, source.Kind());
  if (copy == nullptr) throw kErrNoMemory;
  try {
    copies_.Append(copy);
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

void SequenceDataWorkingList::KeepNotes(const EventList& events, std::uint32_t ticksPerClock) {
  // The last kept note-on of each channel 0-3 and key byte.
  std::array<MidiEvent*, 4 * 256> kept{};
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& e = *events.At(i);
    if (!IsNoteOn(e)) {
      Adopt(e, e.StartTick(), e.EndTick());
      continue;
    }
    const std::uint32_t channel = ChannelOf(e);
    if (channel >= 4 || e.Duration() / ticksPerClock == 0) continue;
    MidiEvent*& earlier = kept[channel * 256 + e.ByteAt(1)];
    if (earlier != nullptr && earlier->EndTick() > e.StartTick()) {
      earlier->SetEndTick(std::max(earlier->EndTick(), e.EndTick()));
      continue;
    }
    earlier = Adopt(e, e.StartTick(), e.EndTick());
  }
}

void SequenceDataWorkingList::RetriggerModulation(std::uint32_t ticksPerClock) {
  std::array<MidiEvent*, 4> lastNote{};
  const std::int32_t kept = copies_.Count();
  for (std::int32_t i = 0; i < kept; ++i) {
    MidiEvent* e = copies_.At(i);
    order_.Append(e);
    const std::uint32_t channel = ChannelOf(*e);
    if (IsNoteOn(*e)) {
      if (channel < 4) lastNote[channel] = e;
      continue;
    }
    const bool modulation = (e->ByteAt(0) & 0xF0) == 0xB0 && e->ByteAt(1) == 1;
    if (!modulation || channel >= 4 || lastNote[channel] == nullptr) continue;
    MidiEvent* note = lastNote[channel];
    const std::int64_t oneClockLater = std::int64_t{e->StartTick()} + ticksPerClock;
    if (std::int64_t{note->EndTick()} < oneClockLater) continue;
    // The copy goes right after the modulation event and is the note that
    // later modulation events of the channel split again.
    MidiEvent* again = Adopt(*note, e->StartTick(), note->EndTick());
    order_.Append(again);
    note->SetEndTick(static_cast<std::uint32_t>(oneClockLater));
    lastNote[channel] = again;
  }
}

}  // namespace orvanex
