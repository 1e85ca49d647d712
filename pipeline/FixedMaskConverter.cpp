/*
 * Answers each confirmation with the stored choice and always accepts.
 */
#include "pipeline/FixedMaskConverter.h"

namespace orvanex {

int FixedMaskConverter::ConfirmSongInfo() {
  Choose(choice_);
  return 1;
}

}  // namespace orvanex
