#pragma once

#include <cstdint>

#include "pipeline/DefaultVoiceConverter.h"

namespace orvanex {

// How OK answers the Information dialog when it is pressed at once.
struct FixedAnswer {
  // Writes the song information back as the dialog shows it (TakeAsShown);
  // false leaves it as the reader filled it.
  bool takeAsShown = false;
  // The channel boxes ticked: bit n keeps MIDI channel n, 0 keeps all.
  std::uint16_t channelMask = 0;
};

// The job's converter with the Information dialog answered by one fixed
// answer on every conversion.
class FixedMaskConverter final : public DefaultVoiceConverter {
 public:
  explicit FixedMaskConverter(FixedAnswer answer = {}) : answer_(answer) {}
  int ConfirmSongInfo() override;

 private:
  FixedAnswer answer_;
};

}  // namespace orvanex
