#pragma once

#include <memory>
#include <new>
#include <utility>

#include "base/ErrorCodes.h"
#include "midi/EventList.h"
#include "midi/MidiEvent.h"

namespace orvanex {

// Deletes every listed event and empties the list.
// Null entries (events a step has already deleted) are skipped.
inline void DeleteAllEvents(EventList& events) {
  for (std::int32_t i = 0; i < events.Count(); ++i) delete events.At(i);
  events.Clear();
}

// Makes the events of one conversion owned by its scope: whatever is listed
// when the scope ends, normally or by a thrown code, is deleted once.
class EventListOwner {
 public:
  explicit EventListOwner(EventList& events) : events_(events) {}
  ~EventListOwner() { DeleteAllEvents(events_); }
  EventListOwner(const EventListOwner&) = delete;
  EventListOwner& operator=(const EventListOwner&) = delete;

 private:
  EventList& events_;
};

// Keeps the events for which keep(event) is true, in their order, and deletes
// the others; null entries (events already deleted) are dropped. Works in place and allocates nothing, so it cannot throw
// half-way and leave the list pointing at deleted events.
template <typename Keep>
void FilterEvents(EventList& events, Keep keep) {
  MidiEvent** items = events.Items();
  const std::int32_t count = events.Count();
  events.Clear();
  // Append writes slot Count() <= i, never a slot that is still to be read,
  // and never grows: the capacity already holds `count`.
  for (std::int32_t i = 0; i < count; ++i) {
    MidiEvent* event = items[i];
    if (event == nullptr) continue;
    if (keep(static_cast<const MidiEvent&>(*event))) events.Append(event);
    else delete event;
  }
}

// Appends a newly made event; the list takes it over only once it is listed,
// so a failed append deletes it. A failed allocation raises -108.
template <typename... Args>
void AppendNewEvent(EventList& events, Args&&... args) {
  std::unique_ptr<MidiEvent> event(new (std::nothrow) MidiEvent(std::forward<Args>(args)...));
  if (event == nullptr) Throw(ConversionFailure::kNoMemory);
  events.Append(event.get());
  event.release();
}

}  // namespace orvanex
