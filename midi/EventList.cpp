/*
 * Manages the pointer array behind the list with two sizes: the reported capacity, which grows in
 * steps of 100, and the slots really allocated, which are at least as many. Append and InsertAt
 * call Grow, which reallocates only when the new capacity passes the storage. Growing may move the
 * array, so a pointer from Items() does not outlast it.
 */
#include "midi/EventList.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/ErrorCodes.h"

namespace orvanex {

namespace {
constexpr std::int32_t kStep = 100;

MidiEvent** AllocateSlots(std::int64_t slots) {
  // malloc(0) may return null, which would pass for a failed allocation.
  if (slots <= 0) slots = 1;
  if (slots > std::numeric_limits<std::int32_t>::max()) Throw(ConversionFailure::kListAlloc);
  auto* p = static_cast<MidiEvent**>(std::malloc(static_cast<std::size_t>(slots) * sizeof(MidiEvent*)));
  if (p == nullptr) Throw(ConversionFailure::kListAlloc);
  return p;
}
}  // namespace

EventList::EventList(std::int32_t capacity) {
  if (capacity < 0) Throw(ConversionFailure::kListAlloc);
  items_ = AllocateSlots(capacity);
  capacity_ = capacity;
  storage_ = capacity > 0 ? capacity : 1;
}

EventList::~EventList() { std::free(items_); }

void EventList::Grow() {
  const std::int64_t wanted = std::int64_t{capacity_} + kStep;
  if (wanted > std::numeric_limits<std::int32_t>::max()) Throw(ConversionFailure::kListAlloc);
  if (wanted > storage_) {
    // From 100 slots, capacity 200 allocates 200, 300 allocates 400, and 400 then needs no
    // reallocation.
    std::int64_t slots = storage_ * 2;
    if (slots < wanted) slots = wanted;
    if (slots > std::numeric_limits<std::int32_t>::max()) slots = wanted;
    auto* p = static_cast<MidiEvent**>(std::realloc(items_, static_cast<std::size_t>(slots) * sizeof(MidiEvent*)));
    // A failed realloc leaves the old block valid, and no member has changed yet, so the list
    // survives the throw.
    if (p == nullptr) Throw(ConversionFailure::kListAlloc);
    items_ = p;
    storage_ = slots;
  }
  capacity_ = static_cast<std::int32_t>(wanted);
}

void EventList::ReserveStorage(std::int64_t slots) {
  if (slots <= storage_) return;
  if (slots > std::numeric_limits<std::int32_t>::max()) Throw(ConversionFailure::kListAlloc);
  auto* p = static_cast<MidiEvent**>(std::realloc(items_, static_cast<std::size_t>(slots) * sizeof(MidiEvent*)));
  if (p == nullptr) Throw(ConversionFailure::kListAlloc);
  items_ = p;
  storage_ = slots;
}

void EventList::InsertAt(std::int32_t index, MidiEvent* event) {
  if (index >= count_) {
    Append(event);
    return;
  }
  if (index < 0) index = 0;
  // Grows one slot earlier than Append: at capacity 100 this happens with 99 events listed, there
  // with 100.
  if (count_ + 1 >= capacity_) Grow();
  std::memmove(items_ + index + 1, items_ + index, static_cast<std::size_t>(count_ - index) * sizeof(MidiEvent*));
  items_[index] = event;
  ++count_;
}

void EventList::AssignFrom(const EventList& other) {
  if (&other == this) return;
  // Allocated before the old array is freed, so a throw leaves this list as it was.
  MidiEvent** fresh = AllocateSlots(other.capacity_);
  if (other.count_ > 0) std::memcpy(fresh, other.items_, static_cast<std::size_t>(other.count_) * sizeof(MidiEvent*));
  std::free(items_);
  items_ = fresh;
  capacity_ = other.capacity_;
  storage_ = other.capacity_ > 0 ? other.capacity_ : 1;
  count_ = other.count_;
}

}  // namespace orvanex
