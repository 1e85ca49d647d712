/*
 * Keeps an event's bytes inside the object or, when they do not fit, in a malloc copy, while the
 * object itself takes its memory from EventPool.
 */
#include "midi/MidiEvent.h"

#include <cstdlib>
#include <cstring>

#include "base/ErrorCodes.h"
#include "midi/EventPool.h"

namespace orvanex {

// The pool hands out blocks of one fixed size and is not told the size asked for, so a larger
// object would overrun its block.
static_assert(sizeof(MidiEvent) <= EventPool::kBlockSize);
static_assert(alignof(MidiEvent) <= 16);

void* MidiEvent::operator new(std::size_t size) {
  void* block = operator new(size, std::nothrow);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* MidiEvent::operator new(std::size_t, const std::nothrow_t&) noexcept { return EventPool::Allocate(); }

void MidiEvent::operator delete(void* block) noexcept { EventPool::Release(block); }

// Called when the constructor throws inside a nothrow new, so the block still returns to the pool.
void MidiEvent::operator delete(void* block, const std::nothrow_t&) noexcept { EventPool::Release(block); }

MidiEvent::MidiEvent(std::uint32_t startTick, std::uint32_t count, const std::uint8_t* bytes, std::uint32_t endTick,
                     std::int32_t kind)
    : startTick_(startTick), count_(count), endTick_(endTick), kind_(kind) {
  if (count <= sizeof inline_) {
    if (count > 0) std::memcpy(inline_, bytes, count);
    return;
  }
  heap_ = static_cast<std::uint8_t*>(std::malloc(count));
  if (heap_ == nullptr) Throw(ConversionFailure::kNoMemory);
  std::memcpy(heap_, bytes, count);
}

MidiEvent::~MidiEvent() { std::free(heap_); }

}  // namespace orvanex
