// The roll of a MIDI file, converted in memory as render does (channels 1
// to 4), laid out every way the painters ask: never a crash, and every
// scene within the roll's ceilings or refused with nothing in it. (Songs of
// 49 days once made the row loop wrap and run for ever.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "RollHarness.h"
#include "roll/RollModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t* file = orvanex::fuzz::ExactCopy(data, size);
  orvanex::fuzz::LayOutEveryWay(orvanex::RollFromSmf(file, size, 0x000F, "fuzz.mid"));
  std::free(file);
  return 0;
}
