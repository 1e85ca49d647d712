#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/BatchRunner.h"
#include "qb1/QbOutcomes.h"

namespace orvanex {

// What a worker learns of one file for `convert --json`, beside the job's
// lines: the channels converted and the figures of the VELM file built.
struct ConvertFigures {
  bool built = false;         // the converter built a VELM file
  std::uint16_t channels = 0;  // bit n: MIDI channel n reached it
  std::uint32_t smfSize = 0;
  std::uint32_t velmSize = 0;
  QbOutcomes qb;  // the QB-1 check of the file built, with its note report
};

// The figures of the VELM file `converter` built last.
[[nodiscard]] ConvertFigures FiguresOf(const std::vector<std::uint8_t>& velm, std::uint32_t smfSize,
                                       std::uint16_t channels);

// One file's record: input and output, what became of it ("written",
// "kept" by -n, "refused" by the QB-1 check, "failed"), the channels, the
// VELM notes with those the QB-1 keeps and leaves out by reason, the sizes,
// the QB-1 result, the warning lines and, for a failure, its log line and
// reason. `output` is where the VELM file goes.
[[nodiscard]] nlohmann::ordered_json ConvertRecord(const std::string& input, const std::optional<std::string>& output,
                                                   const ConvertFigures& figures, const JobOutput& job);

}  // namespace orvanex
