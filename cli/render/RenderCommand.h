#pragma once

#include <iosfwd>

namespace orvanex {

// The program smf2velm-render, which `smf2velm render` runs with the
// arguments that follow `render`: reads IN (a VELM or MIDI file), builds its
// roll and writes OUT in the kind its extension names. Returns the exit
// status: 0 written, 1 written with problems in IN or not written, 2 a
// usage error.
int RunRender(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace orvanex
