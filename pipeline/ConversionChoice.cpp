#include "pipeline/ConversionChoice.h"

namespace orvanex {

ShownSongInfo ApplyChoice(SongInfo& info, const ConversionChoice& choice) {
  ShownSongInfo shown = ShowSongInfo(info);
  if (!choice.writeBack) return shown;
  for (std::size_t f = 0; f < kInfoFieldCount; ++f)
    if (choice.texts[f]) shown.texts[f] = *choice.texts[f];
  // The contents type's list gives back the code it shows (and leaves any
  // other code as it was); the copy-status list turns what it shows into
  // one of its three codes.
  if (choice.contentsType) shown.contentsType = *choice.contentsType;
  shown.copyStatus = choice.copyStatus ? *choice.copyStatus : CopyStatusThroughList(shown.copyStatus);
  TakeShownSongInfo(info, shown);
  return shown;
}

}  // namespace orvanex
