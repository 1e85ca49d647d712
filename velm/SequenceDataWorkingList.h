#pragma once

#include <cstdint>

#include "midi/EventList.h"

namespace orvanex {

// The encoder's own copies of the events, prepared for encoding:
// 1. note-ons on channels 4 to 15 and notes shorter than one clock are left
//    out; a note that starts before the last kept note of its channel and
//    key has ended is merged into it (the kept note lasts to the later end);
// 2. every modulation event (controller 1, channels 0 to 3) that falls at
//    least one clock before the end of its channel's last note splits that
//    note: the note ends one clock after the modulation and a copy of it,
//    from the modulation to the old end, follows the modulation event, so
//    the player strikes the note again under the new modulation.
// Each step is one pass over the list. The copies are deleted with the list;
// the input events are never changed.
class SequenceDataWorkingList {
 public:
  SequenceDataWorkingList(const EventList& events, std::uint32_t ticksPerClock);
  ~SequenceDataWorkingList();
  SequenceDataWorkingList(const SequenceDataWorkingList&) = delete;
  SequenceDataWorkingList& operator=(const SequenceDataWorkingList&) = delete;

  // The events in encoding order.
  [[nodiscard]] const EventList& Events() const { return order_; }

 private:
  void KeepNotes(const EventList& events, std::uint32_t ticksPerClock);
  void RetriggerModulation(std::uint32_t ticksPerClock);
  MidiEvent* Adopt(const MidiEvent& source, std::uint32_t startTick, std::uint32_t endTick);
  void DeleteCopies();

  EventList copies_;  // owns every copy
  EventList order_;   // the copies in encoding order
};

}  // namespace orvanex
