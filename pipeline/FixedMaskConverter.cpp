#include "pipeline/FixedMaskConverter.h"

#include "songinfo/ShownSongInfo.h"

namespace orvanex {

int FixedMaskConverter::ConfirmSongInfo() {
  if (answer_.takeAsShown) TakeAsShown(SongInformation());
  SetChannelMask(answer_.channelMask);
  return 1;
}

}  // namespace orvanex
