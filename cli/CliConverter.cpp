#include "cli/CliConverter.h"

#include "songinfo/ShownSongInfo.h"

namespace orvanex {

int CliConverter::ConfirmSongInfo() {
  SongInfo& info = SongInformation();
  // What the dialog would show, with the options typed over it. The
  // contents type's list gives back the code it shows (and leaves any other
  // code as it was), so it passes unchanged.
  ShownSongInfo shown = ShowSongInfo(info);
  for (std::size_t f = 0; f < kInfoFieldCount; ++f)
    if (choices_.texts[f]) shown.texts[f] = *choices_.texts[f];
  shown.copyStatus = choices_.copyStatus ? *choices_.copyStatus : CopyStatusThroughList(shown.copyStatus);
  TakeShownSongInfo(info, shown);
  SetChannelMask(choices_.channelMask);
  return 1;
}

}  // namespace orvanex
