#pragma once

#include <cstdint>
#include <vector>

#include "midi/EventList.h"

namespace orvanex {

// One event as the encoder sees it: the prepared event's bytes and kind with
// the ticks the working list gives it (merging and splitting change a note's
// end, and a split note's second part starts at the modulation).
struct WorkingEvent {
  const MidiEvent* event;
  std::uint32_t startTick;
  std::uint32_t endTick;

  [[nodiscard]] std::uint32_t StartTick() const { return startTick; }
  [[nodiscard]] std::uint32_t EndTick() const { return endTick; }
  [[nodiscard]] std::int32_t Kind() const { return event->Kind(); }
  [[nodiscard]] std::uint8_t ByteAt(std::uint32_t i) const { return event->ByteAt(i); }
};

// The encoder's working list, the prepared events made ready for encoding:
// 1. note-ons on channels 4 to 15 and notes shorter than one clock are left
//    out; a note that starts before the last kept note of its channel and
//    key has ended is merged into it (the kept note lasts to the later end);
// 2. every modulation event (controller 1, channels 0 to 3) that falls at
//    least one clock before the end of its channel's last note splits that
//    note: the note ends one clock after the modulation and a second part of
//    it, from the modulation to the old end, follows the modulation event,
//    so the player strikes the note again under the new modulation.
// Each step is one pass. Entries point at the input events, which are never
// changed; only a split makes the list a second time. A list that cannot
// grow throws 999.
class SequenceDataWorkingList {
 public:
  SequenceDataWorkingList(const EventList& events, std::uint32_t ticksPerClock);

  // The events in encoding order.
  [[nodiscard]] const std::vector<WorkingEvent>& Events() const { return split_.empty() ? kept_ : split_; }

 private:
  void KeepNotes(const EventList& events, std::uint32_t ticksPerClock);
  void RetriggerModulation(std::uint32_t ticksPerClock);

  std::vector<WorkingEvent> kept_;   // after step 1; in encoding order while no note is split
  std::vector<WorkingEvent> split_;  // after step 2, once a note is split
  bool modulations_ = false;         // some modulation event of channels 0-3 was kept
};

}  // namespace orvanex
