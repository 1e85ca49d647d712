// The QB-1 check on arbitrary bytes: whatever a damaged or foreign file
// holds, Convert answers with a result code and stays inside the input and
// the output area.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "QbHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t* file = orvanex::fuzz::ExactCopy(data, size);
  (void)orvanex::fuzz::CheckQb(file, size);
  std::free(file);
  return 0;
}
