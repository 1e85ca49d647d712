#pragma once

#include <iosfwd>
#include <string>

#include "qb1/QbNoteSet.h"

namespace orvanex {

// `smf2velm export IN.vlm -o OUT.mid`: writes what the VELM file plays as a
// Standard MIDI File (smfexport/SmfExport.h) through the safe save. A damaged
// file is exported as far as the decoder read it, its problems on `err`,
// exit status 1; nothing is written when no sequence data was read.
// Standard input ("-") may be read and standard output ("-") written; any
// other OUT must end in .mid or .midi (a usage error, exit status 2).
int RunExport(const std::string& in, const std::string& out, QbNoteSet notes, std::ostream& stdOut, std::ostream& err);

// The usage error for an OUT that export does not write; empty when it
// writes it.
[[nodiscard]] std::string ExportOutputMisfit(const std::string& out);

}  // namespace orvanex
