#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/CommandLine.h"
#include "pipeline/DefaultVoiceConverter.h"

namespace orvanex {

// What the command line's options put in place of the Information dialog:
// the texts and copy status a user would type, and the channels to keep.
struct SongInfoChoices {
  std::array<std::optional<std::string>, kTextFieldCount> texts;  // CP932, unescaped
  std::optional<std::uint8_t> copyStatus;
  std::uint16_t channelMask = 0x000F;
};

// The converter of the command line. Its ConfirmSongInfo does what a user
// does in the dialog: it starts from the values the dialog shows on opening
// (texts unescaped, copy status and contents type as their lists select
// them), replaces those the options give and writes everything back as OK
// does (escaped, slot texts cut to fit, list positions to codes). Without
// options the file equals the one the dialog gives with OK pressed at once.
class CliConverter : public DefaultVoiceConverter {
 public:
  explicit CliConverter(SongInfoChoices choices) : choices_(std::move(choices)) {}
  int ConfirmSongInfo() override;
  // The channels for the next files (--channels auto sets them per file).
  void SetChannels(std::uint16_t mask) { choices_.channelMask = mask; }

 private:
  SongInfoChoices choices_;
};

}  // namespace orvanex
