// The VELM decoder (what smf2velm inspect prints) on arbitrary bytes: it reports
// damage with offsets, and never reads outside the file or allocates more
// than the file's bytes back. A file that the verifier accepts is one whose
// three checks the inspector also finds holding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "velm/FileVerifier.h"
#include "velm/VelmDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t* file = orvanex::fuzz::ExactCopy(data, size);
  const orvanex::VelmReport report = orvanex::DecodeVelm(file, size);
  if (orvanex::VerifyVelmFile(file, size).AllHold()) {
    orvanex::fuzz::Expect(report.crc.ok && report.contentsCode.ok && report.trackCode.ok,
                          "the inspector doubts a file that the verifier accepts");
  }
  std::free(file);
  return 0;
}
