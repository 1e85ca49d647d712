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

std::vector<std::string> QbResultMeaning(int result) {
  switch (result) {
    case 0: return {"0: the QB-1 can play the file"};
    case kQbBadFile: return {"-1: a seek or skip failed, the first chunk is not \"MMMD\", more than four channels have notes, or a gate time is malformed"};
    case kQbTruncated: return {"-2: the data end in the middle of a chunk, event or number"};
    case kQbSequenceType: return {"-3: a score track's sequence type is not 0"};
    case kQbFormatType: return {"-4: a score track's format type is not 0"};
    case kQbTimeBase: return {"-5: a time-base code is not valid"};
    case kQbChunkHeader: return {"-6: a chunk header cannot be read as 8 whole bytes"};
    case kQbChunkEnd: return {"-7: the chunks do not end exactly at the checksum"};
    case kQbExclusive: return {"-9: an exclusive message cannot be read or skipped"};
    case kQbChecksum: return {"-10: the checksum does not match"};
    default: break;
  }
  if (result < 0) return {std::to_string(result) + ": an unknown failure"};
  std::vector<std::string> lines;
  if (result & kQbNotesLeftOut)
    lines.push_back("1: at least one note lay outside the 3-octave window of its QB-1 channel and was left out");
  if (result & kQbOutputFull)
    lines.push_back("2: the output area filled up; the event stream ends with the last event that fitted");
  return lines;
}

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
