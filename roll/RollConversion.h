#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "job/ConverterContract.h"
#include "pipeline/ConversionChoice.h"
#include "roll/RollModel.h"

namespace orvanex {

// A MIDI file converted in memory for the roll: the VELM bytes the job
// would write (before its QB-1 check), and the MIDI notes of the channels
// left out, timed as the VELM notes are.
struct RollConversion {
  std::vector<std::uint8_t> velm;  // empty: not converted, see `problem`
  std::string problem;
  // Why not, as the job says it for the same input (ConversionAttempt):
  // "at byte 18: track chunk 1 of 3 claims 119 bytes; 18 follow".
  std::string reason;
  std::vector<RollNote> context;
  ChannelUse use;  // which MIDI channels hold notes, and which were chosen
};

// Converts with the job's converter (song information from DefaultSongInfo,
// the dialog's values taken as OK takes them, the channels of `channelMask`).
// Nothing is shown, asked or written.
[[nodiscard]] RollConversion ConvertForRoll(const std::uint8_t* data, std::size_t size, std::uint16_t channelMask);
// The same with the whole choice (channels and song texts) the conversion
// is to take.
[[nodiscard]] RollConversion ConvertForRoll(const std::uint8_t* data, std::size_t size, const ConversionChoice& choice);

}  // namespace orvanex
