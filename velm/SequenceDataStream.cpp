/*
 * Checks an append against the ceiling and throws before a byte is written.
 */
#include "velm/SequenceDataStream.h"

#include "base/ErrorCodes.h"

namespace orvanex {

void SequenceDataStream::Reserve(std::int32_t n) const {
  if (buffer_.Position() > ceiling_ - n) Throw(ConversionFailure::kNoMemory);
}

}  // namespace orvanex
