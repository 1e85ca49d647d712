#pragma once

#include <iosfwd>

#include "cli/render/RenderKinds.h"

namespace orvanex {

// Writes OUT (.wav, .flac or .ogg) with the sound of the VELM notes: the
// song exported to MIDI (smfexport/SmfExport.h, the notes of --qb1 only),
// synthesised offline by FluidSynth with a General MIDI sound font
// (--soundfont, else the system's) and encoded by libsndfile in blocks
// through the streaming safe save, so that nothing is left of OUT when a
// step fails.
int RenderSound(const RenderSource& source, const RenderRequest& request, std::ostream& err);

// The sound font search path: ORVANEX_SOUNDFONT_PATH (paths separated by
// ':') when set, else the system's defaults.
[[nodiscard]] std::vector<std::string> SoundFontSearchPath();

}  // namespace orvanex
