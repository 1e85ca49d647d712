// The sound of a short mutated VELM song (see VelmMutator.h), as render
// plays it: exported, checked as a MIDI file read whole, synthesised with
// the system's General MIDI sound font. The synthesis is cut at two
// seconds (EndAt), so that a run stays short; it must then end within its
// tail. Without a sound font installed, only the export runs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "VelmMutator.h"
#include "audio/SmfSynth.h"
#include "audio/SoundFont.h"
#include "smfexport/SmfExport.h"
#include "velm/VelmDecoder.h"
#include "velm/VelmScore.h"

namespace {

constexpr std::uint64_t kPlayedMs = 2000;

const std::optional<std::string>& Font() {
  static const std::optional<std::string> font = orvanex::FindSoundFont(orvanex::DefaultSoundFontPaths());
  return font;
}

}  // namespace

ORVANEX_FUZZ_MUTATES_VELM()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvanex;
  std::uint8_t* file = fuzz::ExactCopy(data, size);
  const VelmScore score = ReadVelmScore(DecodeVelm(file, size));
  std::free(file);
  if (!score.hasSequence || !Font()) return 0;
  const SmfExport midi = ExportSmf(score);
  std::string reason;
  const auto synth = SmfSynth::Open(midi.bytes, *Font(), &reason);
  fuzz::Expect(synth != nullptr, "the synthesiser refuses an export");
  synth->EndAt(kPlayedMs);
  std::vector<std::int16_t> block(2 * 4096);
  const std::uint64_t most = (kPlayedMs / 1000 + SmfSynth::kMaxTailSeconds + 1) * SmfSynth::kSampleRate;
  while (synth->Render(block.data(), 4096) > 0)
    fuzz::Expect(synth->Frames() <= most, "the synthesis goes on past its end and tail");
  return 0;
}
