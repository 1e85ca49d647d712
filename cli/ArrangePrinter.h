#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

#include "arrange/ArrangedReport.h"

namespace orvanex {

// `smf2velm inspect --arrange SONG.mid`: one row per voice (its channels,
// notes taken and cut short, phrases and notes moved by octaves, notes
// folded, window, program and the notes of other programs it plays, QB-1
// kept and left out), then the song's onsets, the four-voice limit and the
// share kept.
void PrintArrangementText(const ArrangedReport& report, const std::string& path, std::ostream& out);
[[nodiscard]] nlohmann::ordered_json ArrangementJson(const ArrangedReport& report, const std::string& path);

}  // namespace orvanex
