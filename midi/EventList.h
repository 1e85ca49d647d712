#pragma once

#include <cstdint>

#include "midi/MidiEvent.h"

namespace orvanex {

// A growable array of event pointers. It owns its array, never the events.
// Capacity() reports slots in steps of 100, as the format's tools always
// did; the storage behind it grows geometrically so that building a long
// list stays linear. Allocation failures throw 999.
class EventList {
 public:
  explicit EventList(std::int32_t capacity = 100);
  virtual ~EventList();
  EventList(const EventList&) = delete;
  EventList& operator=(const EventList&) = delete;

  void Append(MidiEvent* event) {
    if (count_ == capacity_) Grow();
    items_[count_++] = event;
  }
  // 0-based; an index at or past Count() appends.
  void InsertAt(std::int32_t index, MidiEvent* event);
  void Clear() { count_ = 0; }
  // Storage for `slots` pointers, so that appending up to there moves
  // nothing; Capacity still grows by 100. 999 when it cannot be had.
  void ReserveStorage(std::int64_t slots);
  // Replaces the own array by a copy of the other's pointers.
  void AssignFrom(const EventList& other);

  [[nodiscard]] std::int32_t Count() const { return count_; }
  [[nodiscard]] std::int32_t Capacity() const { return capacity_; }
  [[nodiscard]] MidiEvent* At(std::int32_t i) const { return items_[i]; }
  [[nodiscard]] MidiEvent** Items() const { return items_; }
  // Slots allocated behind Items(), at least Capacity(): those past Count()
  // are free room (the reader merges its tracks there).
  [[nodiscard]] std::int64_t Storage() const { return storage_; }

 private:
  void Grow();  // capacity += 100

  MidiEvent** items_ = nullptr;
  std::int32_t capacity_ = 0;
  std::int32_t count_ = 0;
  std::int64_t storage_ = 0;  // slots actually allocated, >= capacity_
};

}  // namespace orvanex
