/*
 * Holds the heap side of MidiEvent: the constructor comes here when the bytes outgrow the inline
 * buffer, the destructor to free them.
 */
#include "midi/MidiEvent.h"

#include <cstdlib>
#include <cstring>

#include "base/ErrorCodes.h"
#include "midi/EventPool.h"

namespace orvanex {

// Pool blocks have one fixed size, so an event must fit.
static_assert(sizeof(MidiEvent) <= EventPool::kBlockSize);
static_assert(alignof(MidiEvent) <= 16);

void MidiEvent::CopyToHeap(const std::uint8_t* bytes) {
  heap_ = static_cast<std::uint8_t*>(std::malloc(count_));
  if (heap_ == nullptr) Throw(ConversionFailure::kNoMemory);
  std::memcpy(heap_, bytes, count_);
}

void MidiEvent::FreeHeap() noexcept { std::free(heap_); }

}  // namespace orvanex
