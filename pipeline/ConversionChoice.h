#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "songinfo/InfoField.h"
#include "songinfo/ShownSongInfo.h"
#include "songinfo/SongInfo.h"

namespace orvanex {

// What the Information dialog decides for one conversion, as one value: the
// channels kept and the song texts. The dialog's callback builds it from its
// controls; the command line from its options; the survey, the roll and the
// arrangement give their own. SmfConverter::Choose applies it.
struct ConversionChoice {
  // Bit n keeps MIDI channel n (shown to the user as n + 1); 0 keeps all.
  // The dialog opens with channels 1 to 4.
  std::uint16_t channelMask = 0x000F;
  // Texts typed over what the dialog shows (CP932, unescaped), in field
  // order; none: the shown text stays.
  std::array<std::optional<std::string>, kInfoFieldCount> texts;
  // The copy status and contents type codes chosen; none: as the dialog's
  // lists give back what they show.
  std::optional<std::uint8_t> copyStatus;
  std::optional<std::uint8_t> contentsType;
  // true: the song information is written back as OK writes it; false: it
  // stays as the defaults and the reader left it (the texts above unused).
  bool writeBack = true;
};

// OK pressed with nothing touched but the channel boxes: the channels of
// `mask`, the song information as the dialog shows it.
[[nodiscard]] inline ConversionChoice ChoiceOfChannels(std::uint16_t mask) {
  ConversionChoice choice;
  choice.channelMask = mask;
  return choice;
}

// The channels of `mask` with the song information left as it was read.
[[nodiscard]] inline ConversionChoice ChoiceAsRead(std::uint16_t mask) {
  ConversionChoice choice = ChoiceOfChannels(mask);
  choice.writeBack = false;
  return choice;
}

// Writes the song information of `choice` into `info` as OK does: from what
// the dialog shows, with the choice typed over it, escaped and cut to the
// slots (TakeShownSongInfo). Gives the shown form as taken (the texts before
// escaping). Without writeBack `info` stays and the form is what it shows.
ShownSongInfo ApplyChoice(SongInfo& info, const ConversionChoice& choice);

}  // namespace orvanex
