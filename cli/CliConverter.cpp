#include "cli/CliConverter.h"

#include "job/ChannelLogLines.h"
#include "base/ResourceStrings.h"
#include "songinfo/InfoText.h"
#include "songinfo/ShownSongInfo.h"

namespace orvanex {

std::vector<std::string> SlotCutRemarks(const ShownSongInfo& shown) {
  std::vector<std::string> remarks;
  for (const InfoField field : kInfoFields) {
    if (!IsSlotField(field)) continue;
    const SlotFit fit = FitInSlot(shown.Text(field));
    if (fit.Cut())
      remarks.push_back(FillText(LoadResourceString(kIdsSlotCut),
                                 {TextOf(field).label, std::to_string(fit.kept), std::to_string(fit.characters)}));
  }
  return remarks;
}

int CliConverter::ConfirmSongInfo() {
  SongInfo& info = SongInformation();
  // What the dialog would show, with the options typed over it. The
  // contents type's list gives back the code it shows (and leaves any other
  // code as it was), so it passes unchanged.
  ShownSongInfo shown = ShowSongInfo(info);
  for (std::size_t f = 0; f < kInfoFieldCount; ++f)
    if (choices_.texts[f]) shown.texts[f] = *choices_.texts[f];
  shown.copyStatus = choices_.copyStatus ? *choices_.copyStatus : CopyStatusThroughList(shown.copyStatus);
  for (const std::string& remark : SlotCutRemarks(shown)) Remark(remark);
  TakeShownSongInfo(info, shown);
  SetChannelMask(choices_.channelMask);
  if (verbose_) Remark("channels " + ChannelNumbers(choices_.channelMask));
  return 1;
}

}  // namespace orvanex
