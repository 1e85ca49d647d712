/*
 * Runs event preparation with the converter's own pair of voice libraries.
 */
#include "midi/VelmConverter.h"

#include "midi/PrepareEvents.h"

namespace orvanex {

VelmConverter::VelmConverter() { SetTimeBaseMs(kTimeBaseMs); }
VelmConverter::~VelmConverter() = default;

// Both library pointers must be set by now; unqualified, the call would find this member instead.
void VelmConverter::PrepareEvents(SetupRecord& setup, EventList& events) {
  ::orvanex::PrepareEvents(setup, events, *VoiceLibraries()[0], *VoiceLibraries()[1]);
}

}  // namespace orvanex
