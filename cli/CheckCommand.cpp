#include "cli/CheckCommand.h"

#include <cstdlib>
#include <memory>
#include <ostream>

#include "qb1/QbCheck.h"
#include "job/ConversionJob.h"
#include "job/InputFile.h"
#include "qb1/QbResult.h"

namespace orvanex {

namespace {

struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};

}  // namespace

int RunCheck(const std::string& path, std::ostream& out, std::ostream& err) {
  std::uint8_t* block = nullptr;
  std::size_t length = 0;
  if (ReadWholeFile(DefaultFileSystem(), path, &block, &length) != ReadResult::kOk) {
    err << "smf2velm: cannot read " << path << '\n';
    return 1;
  }
  const std::unique_ptr<std::uint8_t, FreeBlock> data(block);
  const std::unique_ptr<std::uint8_t, FreeBlock> area(static_cast<std::uint8_t*>(std::malloc(kQbAreaSize)));
  if (!area) {
    err << "smf2velm: out of memory\n";
    return 1;
  }
  std::uint32_t written = 0;
  const int result = QbCheck().Convert(data.get(), static_cast<std::uint32_t>(length), area.get(),
                                            kQbAreaSize, &written);
  out << "FILE: " << path << '\n';
  out << "Verdict: "
      << (result < 0    ? "not convertible to the QB-1 format"
          : result == 0 ? "convertible to the QB-1 format"
                        : "convertible to the QB-1 format, with remarks")
      << '\n';
  out << "Result: " << result << '\n';
  for (const std::string& line : QbResultMeaning(result)) out << "  " << line << '\n';
  if (result >= 0) out << "QB1 size = " << written << "[byte]\n";
  return result < 0 ? 1 : 0;
}

}  // namespace orvanex
