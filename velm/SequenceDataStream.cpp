/*
 * Throws kNoMemory when bytes about to be written, or announced ahead, would pass the stream's
 * ceiling.
 */
#include "velm/SequenceDataStream.h"

#include "base/ErrorCodes.h"

namespace orvanex {

void SequenceDataStream::Refuse() { Throw(ConversionFailure::kNoMemory); }

void SequenceDataStream::Expect(std::int64_t bytes) const {
  // Subtracting from the ceiling cannot overflow for a huge positive count; an exact fit passes.
  if (static_cast<std::int64_t>(buffer_.Position()) > static_cast<std::int64_t>(ceiling_) - bytes)
    Throw(ConversionFailure::kNoMemory);
}

}  // namespace orvanex
