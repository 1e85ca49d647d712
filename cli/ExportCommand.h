#pragma once

#include <iosfwd>
#include <string>

namespace orvanex {

// Which VELM notes an export or a rendering plays, by their QB-1 outcome.
enum class NoteSet { kAll, kKept, kLeftOut };

// `smf2velm export IN.vlm -o OUT.mid`: writes what the VELM file plays as a
// Standard MIDI File (preview/SmfExport.h) through the safe save. A damaged
// file is exported as far as the decoder read it, its problems on `err`,
// exit status 1; nothing is written when no sequence data was read.
int RunExport(const std::string& in, const std::string& out, NoteSet notes, std::ostream& stdOut,
              std::ostream& err);

}  // namespace orvanex
