#include "midi/MidiEvent.h"

#include <cstdlib>
#include <cstring>

#include "base/ErrorCodes.h"

namespace orvanex {

MidiEvent::MidiEvent(std::uint32_t startTick, std::uint32_t count, const std::uint8_t* bytes,
                     std::uint32_t endTick, std::int32_t kind)
    : startTick_(startTick), count_(count), endTick_(endTick), kind_(kind) {
  if (count <= sizeof inline_) {
    if (count > 0) std::memcpy(inline_, bytes, count);
    return;
  }
  heap_ = static_cast<std::uint8_t*>(std::malloc(count));
  if (heap_ == nullptr) throw kErrNoMemory;
  std::memcpy(heap_, bytes, count);
}

MidiEvent::~MidiEvent() { std::free(heap_); }

}  // namespace orvanex
