#pragma once

#include "pipeline/ConversionChoice.h"
#include "pipeline/DefaultVoiceConverter.h"

namespace orvanex {

// The job's converter with the Information dialog answered by one fixed
// choice on every conversion (the default: OK pressed at once, channels 1
// to 4).
class FixedMaskConverter final : public DefaultVoiceConverter {
 public:
  explicit FixedMaskConverter(ConversionChoice choice = {}) : choice_(std::move(choice)) {}
  int ConfirmSongInfo() override;

 private:
  ConversionChoice choice_;
};

}  // namespace orvanex
