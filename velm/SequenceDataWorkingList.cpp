#include "velm/SequenceDataWorkingList.h"

#include <algorithm>
#include <array>
#include <new>

#include "base/ErrorCodes.h"

namespace orvanex {

namespace {

bool IsNoteOn(const WorkingEvent& e) { return (e.ByteAt(0) & 0xF0) == 0x90; }
bool IsModulation(const WorkingEvent& e) { return (e.ByteAt(0) & 0xF0) == 0xB0 && e.ByteAt(1) == 1; }
std::uint32_t ChannelOf(const WorkingEvent& e) { return e.ByteAt(0) & 0x0Fu; }
constexpr std::int32_t kNone = -1;

}  // namespace

SequenceDataWorkingList::SequenceDataWorkingList(const EventList& events, std::uint32_t ticksPerClock) {
  try {
    KeepNotes(events, ticksPerClock);
    RetriggerModulation(ticksPerClock);
  } catch (const std::bad_alloc&) {
    Throw(ConversionFailure::kListAlloc);
  }
}

void SequenceDataWorkingList::KeepNotes(const EventList& events, std::uint32_t ticksPerClock) {
  kept_.reserve(static_cast<std::size_t>(events.Count()));
  // The last kept note-on of each channel 0-3 and key byte, by index.
  std::array<std::int32_t, 4 * 256> kept;
  kept.fill(kNone);
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& source = *events.At(i);
    const WorkingEvent e{&source, source.StartTick(), source.EndTick()};
    if (!IsNoteOn(e)) {
      if (IsModulation(e) && ChannelOf(e) < 4) modulations_ = true;
      kept_.push_back(e);
      continue;
    }
    const std::uint32_t channel = ChannelOf(e);
    if (channel >= 4 || source.Duration() / ticksPerClock == 0) continue;
    std::int32_t& earlier = kept[channel * 256 + e.ByteAt(1)];
    if (earlier != kNone) {
      WorkingEvent& note = kept_[static_cast<std::size_t>(earlier)];
      if (note.endTick > e.startTick) {
        note.endTick = std::max(note.endTick, e.endTick);
        continue;
      }
    }
    earlier = static_cast<std::int32_t>(kept_.size());
    kept_.push_back(e);
  }
}

void SequenceDataWorkingList::RetriggerModulation(std::uint32_t ticksPerClock) {
  if (!modulations_) return;  // nothing to split: the kept list is the encoding order
  // Until the first split the kept list is the encoding order itself and is
  // changed in place; from then on the order is built in split_, whose
  // first entries are those of the kept list, so indices stay valid.
  std::vector<WorkingEvent>* order = &kept_;
  std::array<std::int32_t, 4> lastNote;
  lastNote.fill(kNone);
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    const WorkingEvent e = kept_[i];
    if (order == &split_) split_.push_back(e);
    const auto at = static_cast<std::int32_t>(order == &split_ ? split_.size() - 1 : i);
    const std::uint32_t channel = ChannelOf(e);
    if (IsNoteOn(e)) {
      if (channel < 4) lastNote[channel] = at;
      continue;
    }
    const bool modulation = IsModulation(e);
    if (!modulation || channel >= 4 || lastNote[channel] == kNone) continue;
    const std::int64_t oneClockLater = std::int64_t{e.startTick} + ticksPerClock;
    if (std::int64_t{(*order)[static_cast<std::size_t>(lastNote[channel])].endTick} < oneClockLater) continue;
    if (order == &kept_) {
      split_.reserve(kept_.size() + kept_.size() / 4 + 1);
      split_.assign(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      order = &split_;
    }
    // The second part goes right after the modulation event and is the note
    // that later modulation events of the channel split again.
    WorkingEvent& note = split_[static_cast<std::size_t>(lastNote[channel])];
    const WorkingEvent again{note.event, e.startTick, note.endTick};
    note.endTick = static_cast<std::uint32_t>(oneClockLater);
    split_.push_back(again);
    lastNote[channel] = static_cast<std::int32_t>(split_.size() - 1);
  }
}

}  // namespace orvanex
