#include "midi/VelmConverter.h"
#include "velm/ErrorCodes.h"

namespace orvanex {

// Placeholder until the file assembly is in: nothing is built, and the
// conversion fails rather than report an empty file as built.
int VelmConverter::BuildFile(ByteBuffer&, const SetupRecord&, std::uint16_t, std::uint16_t, EventList&) {
  throw kErrNoMemory;
}

}  // namespace orvanex
