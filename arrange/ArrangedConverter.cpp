#include "arrange/ArrangedConverter.h"

#include "base/ErrorCodes.h"

namespace orvanex {

int ArrangedConverter::ConvertSmf(ByteBuffer& in, ByteBuffer& out) {
  arranged_ = false;
  const std::size_t size = in.Size() > 0 ? static_cast<std::size_t>(in.Size()) : 0;
  if (!ArrangeSmf(in.Data(), size, sources_, arrangement_, &problem_)) Throw(ConversionFailure::kMalformedSmf);
  arranged_ = true;
  if (observer_) observer_(arrangement_);
  ByteBuffer arranged;
  arranged.Wrap(arrangement_.smf.data(), static_cast<std::int32_t>(arrangement_.smf.size()), false);
  return converter_.ConvertSmf(arranged, out);
}

std::string ArrangedConverter::FailureReason() const {
  return arranged_ ? converter_.FailureReason() : ProblemReason(problem_);
}

ChannelUse ArrangedConverter::LastChannelUse() const {
  ChannelUse inner = converter_.LastChannelUse();
  if (!arranged_) return inner;
  // The arranged file's channel v + 1 carries the song's channel voices[v].
  ChannelUse use;
  use.withNotes = arrangement_.withNotes;
  for (int v = 0; v < kArrangedVoices; ++v) {
    const int source = arrangement_.voices[static_cast<std::size_t>(v)].source;
    if (source < 0 || inner.midiOfVelm[v] < 0) continue;
    use.chosen |= static_cast<std::uint16_t>(1u << source);
    use.midiOfVelm[v] = static_cast<std::int8_t>(source);
  }
  return use;
}

}  // namespace orvanex
