#include "cli/CheckCommand.h"

#include <cstdlib>
#include <memory>
#include <ostream>

#include <nlohmann/json.hpp>

#include "job/ConversionJob.h"
#include "job/InputFile.h"
#include "qb1/QbCheck.h"
#include "qb1/QbResult.h"

namespace orvanex {

namespace {

struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};

const char* VerdictOf(int result) {
  return result < 0    ? "not convertible to the QB-1 format"
         : result == 0 ? "convertible to the QB-1 format"
                       : "convertible to the QB-1 format, with remarks";
}

// One file: 0 convertible, 1 not (or not readable).
int CheckOne(const std::string& path, bool json, std::ostream& out, std::ostream& err) {
  std::uint8_t* block = nullptr;
  std::size_t length = 0;
  InputStatus status;
  if (ReadWholeFile(DefaultFileSystem(), path, &block, &length, &status) != ReadResult::kOk) {
    const std::string reason = ReadFailureText(status);
    err << "smf2velm: cannot read " << path << ": " << reason << '\n';
    if (json) out << nlohmann::ordered_json{{"file", path}, {"error", reason}}.dump() << '\n';
    return 1;
  }
  const std::unique_ptr<std::uint8_t, FreeBlock> data(block);
  const std::unique_ptr<std::uint8_t, FreeBlock> area(static_cast<std::uint8_t*>(std::malloc(kQbAreaSize)));
  if (!area) {
    err << "smf2velm: out of memory\n";
    return 1;
  }
  std::uint32_t written = 0;
  const int result =
      QbCheck().Convert(data.get(), static_cast<std::uint32_t>(length), area.get(), kQbAreaSize, &written);
  const std::vector<std::string> meaning = QbResultMeaning(result);
  if (json) {
    nlohmann::ordered_json j;
    j["file"] = path;
    j["verdict"] = VerdictOf(result);
    j["convertible"] = result >= 0;
    j["result"] = result;
    j["meaning"] = meaning;
    j["qb1Size"] = result >= 0 ? nlohmann::ordered_json(written) : nlohmann::ordered_json(nullptr);
    out << j.dump() << '\n';
  } else {
    out << "FILE: " << path << '\n';
    out << "Verdict: " << VerdictOf(result) << '\n';
    out << "Result: " << result << '\n';
    for (const std::string& line : meaning) out << "  " << line << '\n';
    if (result >= 0) out << "QB1 size = " << written << "[byte]\n";
  }
  return result < 0 ? 1 : 0;
}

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

int RunCheck(const std::vector<std::string>& paths, bool json, std::ostream& out, std::ostream& err) {
  int status = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0 && !json) out << '\n';
    if (CheckOne(paths[i], json, out, err) != 0) status = 1;
  }
  return status;
}

}  // namespace orvanex
