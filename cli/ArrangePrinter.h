#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

#include "arrange/Arrangement.h"
#include "qb1/QbOutcomes.h"

namespace orvanex {

// The arrangement of a song with what the QB-1 keeps of its conversion (the
// arranged file converted with channels 1 to 4, then the job's QB-1 check).
struct ArrangedReport {
  Arrangement arrangement;
  std::array<std::uint32_t, kArrangedVoices> kept{};     // VELM notes of each voice the QB-1 keeps
  std::array<std::uint32_t, kArrangedVoices> leftOut{};  // and leaves out
  std::array<std::string, kArrangedVoices> voiceNames;   // of each voice's program (bank 0)
  int qbResult = 0;
};

// False when the reader refuses the song (`problem` says why).
[[nodiscard]] bool ReportArrangement(const std::uint8_t* data, std::size_t size, std::uint16_t sources,
                                     ArrangedReport& report, SmfProblem& problem);

// `smf2velm inspect --arrange SONG.mid`: one row per voice (its channels,
// notes taken and cut short, phrases and notes moved by octaves, notes
// folded, window, program and the notes of other programs it plays, QB-1
// kept and left out), then the song's onsets, the four-voice limit and the
// share kept.
void PrintArrangementText(const ArrangedReport& report, const std::string& path, std::ostream& out);
[[nodiscard]] nlohmann::ordered_json ArrangementJson(const ArrangedReport& report, const std::string& path);

}  // namespace orvanex
