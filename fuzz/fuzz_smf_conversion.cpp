// The whole conversion (see SmfConversionHarness.h) with the sequence data
// capped at 16 KiB: a few input bytes can ask for megabytes of output, which
// takes seconds under the sanitizers. Past the ceiling the build throws
// -108 exactly as it does past 16 MiB, so the same code path is fuzzed, a
// few hundred times faster.
#include "SmfConversionHarness.h"

namespace {

constexpr std::int32_t kFuzzSequenceCeiling = 16 * 1024;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return orvanex::fuzz::InitializeSmfConversion(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return orvanex::fuzz::RunSmfConversion(data, size, kFuzzSequenceCeiling);
}
