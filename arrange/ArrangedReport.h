#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "arrange/Arrangement.h"

namespace orvanex {

// The arrangement of a song with what the QB-1 keeps of its conversion (the
// arranged file converted with channels 1 to 4, then the job's QB-1 check),
// for inspect --arrange and the Information dialog.
struct ArrangedReport {
  Arrangement arrangement;
  std::array<std::uint32_t, kArrangedVoices> keptNotes{};  // VELM notes of each voice the QB-1 keeps
  std::array<std::uint32_t, kArrangedVoices> leftOut{};    // and leaves out
  std::array<std::string, 128> programNames;               // the voice of each program (bank 0)
  int qbResult = 0;

  [[nodiscard]] std::uint32_t Kept() const;  // of all voices
};

// False when the reader refuses the song (`problem` says why).
[[nodiscard]] bool ReportArrangement(const std::uint8_t* data, std::size_t size, std::uint16_t sources,
                                     ArrangedReport& report, SmfProblem& problem);

}  // namespace orvanex
