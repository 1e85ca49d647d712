/*
 * Supplies the song information and the input check for conversions started from the command line.
 * ConvertSmf clears what the last file left, refuses input of the wrong kind and leaves the rest
 * to DefaultVoiceConverter; FailureReason then prefers the text saved by that refusal.
 */
#include "cli/CliConverter.h"

#include "base/ErrorCodes.h"
#include "cli/FileKind.h"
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

int CliConverter::ConvertSmf(ByteBuffer& input, ByteBuffer& output) {
  wrongKind_.clear();
  lastOutput_.clear();
  // A negative size becomes 0 here; cast directly, -1 would turn into a huge length.
  const auto size = static_cast<std::size_t>(input.Size() > 0 ? input.Size() : 0);
  lastInputSize_ = static_cast<std::uint32_t>(size);
  if (auto wrong = WrongKindText(KindOf(input.Data(), size), "convert", Reads::kMidi)) {
    wrongKind_ = std::move(*wrong);
    throw Code(ConversionFailure::kMalformedSmf);
  }
  const int result = DefaultVoiceConverter::ConvertSmf(input, output);
  // Copied only on success, so after a failure LastOutput is empty and not the previous file's
  // bytes.
  if (result == 0 && keepOutput_) lastOutput_.assign(output.Data(), output.Data() + output.Size());
  return result;
}

std::string CliConverter::FailureReason() const {
  return wrongKind_.empty() ? DefaultVoiceConverter::FailureReason() : wrongKind_;
}

}  // namespace orvanex
