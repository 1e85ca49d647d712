#pragma once

#include <iosfwd>
#include <string>

#include "qb1/QbNoteSet.h"

namespace orvanex {

// `smf2velm export IN.vlm -o OUT.mid`: writes what the VELM file plays as a
// Standard MIDI File (smfexport/SmfExport.h) through the safe save. A damaged
// file is exported as far as the decoder read it, its problems on `err`,
// exit status 1; nothing is written when no sequence data was read.
int RunExport(const std::string& in, const std::string& out, QbNoteSet notes, std::ostream& stdOut, std::ostream& err);

}  // namespace orvanex
