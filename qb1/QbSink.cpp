/*
 * Points the sink at the caller's area and restarts its count.
 */
#include "qb1/QbSink.h"

namespace orvanex {

void MemorySink::Open(std::uint8_t* buffer, std::uint32_t capacity) {
  data_ = buffer;
  capacity_ = capacity;
  open_ = true;
  position_ = 0;
}

}  // namespace orvanex
