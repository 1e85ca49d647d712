// The QB-1 check on generated files changed by a structure-aware mutator
// that keeps the frame intact (see VelmMutator.h): the fuzzer's inputs get
// past the checksum and exercise the walk, the voices and the event passes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "QbHarness.h"
#include "VelmMutator.h"

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  return orvanex::fuzz::MutateVelm(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t* file = orvanex::fuzz::ExactCopy(data, size);
  (void)orvanex::fuzz::CheckQb(file, size);
  std::free(file);
  return 0;
}
