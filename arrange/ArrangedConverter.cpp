/*
 * Rewrites each input as an arranged song and passes that to the wrapped converter; arranged_
 * records whether the first step succeeded, and so which step the later queries answer for.
 */
#include "arrange/ArrangedConverter.h"

#include "base/ErrorCodes.h"

namespace orvanex {

int ArrangedConverter::ConvertSmf(ByteBuffer& in, ByteBuffer& out) {
  // Cleared first, so that when ArrangeSmf fails FailureReason reads problem_ and not the
  // converter's reason from an earlier file.
  arranged_ = false;
  const std::size_t size = in.Size() > 0 ? static_cast<std::size_t>(in.Size()) : 0;
  if (!ArrangeSmf(in.Data(), size, sources_, arrangement_, &problem_, false)) Throw(ConversionFailure::kMalformedSmf);
  arranged_ = true;
  if (observer_) observer_(arrangement_);
  ByteBuffer arranged;
  arranged.Wrap(arrangement_.smf.data(), static_cast<std::int32_t>(arrangement_.smf.size()), false);
  return converter_.ConvertSmf(arranged, out);
}

std::string ArrangedConverter::FailureReason() const {
  return arranged_ ? converter_.FailureReason() : ReasonOf(problem_);
}

ChannelUse ArrangedConverter::LastChannelUse() const {
  ChannelUse use = converter_.LastChannelUse();
  if (!arranged_) return use;
  // The song's channels for the no-notes warning; the window lines name the
  // voices (the arranged file's channels 1 to 4).
  use.withNotes = arrangement_.withNotes;
  // Sources 0x000F with notes on 0x0205 give 0x0005; when the two share no channel, the sources
  // are reported whole.
  use.chosen = arrangement_.sources & arrangement_.withNotes;
  if (use.chosen == 0) use.chosen = arrangement_.sources;
  use.drumsLeftOut = ((arrangement_.sources >> kDrumChannel) & 1) == 0;
  return use;
}

}  // namespace orvanex
