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
  // What the dialog would show, with the options typed over it.
  const ShownSongInfo shown = Choose(choices_);
  for (const std::string& remark : SlotCutRemarks(shown)) Remark(remark);
  if (verbose_) Remark("channels " + ChannelNumbers(choices_.channelMask));
  return 1;
}

}  // namespace orvanex
