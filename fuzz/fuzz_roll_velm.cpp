// The roll of a VELM file changed by the structure-aware mutator, laid out
// as a picture (the default and the narrowest width) and as the window's
// single row: never a crash, and every scene within the roll's ceilings or
// refused with nothing in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "RollHarness.h"
#include "VelmMutator.h"
#include "roll/RollModel.h"

ORVANEX_FUZZ_MUTATES_VELM()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t* file = orvanex::fuzz::ExactCopy(data, size);
  orvanex::fuzz::LayOutEveryWay(orvanex::RollFromVelm(file, size, "fuzz.vlm"));
  std::free(file);
  return 0;
}
