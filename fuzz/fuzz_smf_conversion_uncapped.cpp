// The whole conversion (see SmfConversionHarness.h) with the program's own
// ceiling of 16 MiB of sequence data: slow, but it reaches what only long
// outputs reach (the 16 MiB refusal, the QB-1 check of large files).
#include "SmfConversionHarness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return orvanex::fuzz::InitializeSmfConversion(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return orvanex::fuzz::RunSmfConversion(data, size, orvanex::kMaxSequenceDataBytes);
}
