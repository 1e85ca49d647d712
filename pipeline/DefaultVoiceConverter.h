#pragma once

#include "pipeline/VelmConverter.h"
#include "velm/VoiceLibrary.h"

namespace orvanex {

// A VELM converter with its two voice libraries, both loaded from the
// built-in voice table when it is created: the first serves bank 0, the
// second every other bank.
class DefaultVoiceConverter : public VelmConverter {
 public:
  DefaultVoiceConverter();
  ~DefaultVoiceConverter() override;

 private:
  VoiceLibrary libraries_[2];
};

}  // namespace orvanex
