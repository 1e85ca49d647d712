/*
 * Runs the QB-1 conversion on each given file and reports the outcome as text or as one JSON
 * record per file. RunCheck walks the paths and gathers the exit status, while CheckOne reads a
 * file, makes sure of its kind, converts it into a temporary area and prints what came out. The
 * converted bytes are dropped with that area; only the result, the size and the loss counts are
 * shown.
 */
#include "cli/CheckCommand.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "base/ShownText.h"
#include "cli/FileKind.h"
#include "cli/JsonText.h"
#include "cli/StandardStreams.h"
#include "job/ChannelLogLines.h"
#include "job/ConversionJob.h"
#include "qb1/QbCheck.h"
#include "qb1/QbResult.h"
#include "qb1/QbRunner.h"
#include "save/FileSystem.h"
#include "save/InputFile.h"

namespace orvanex {

namespace {

// Lets unique_ptr release blocks with free, which the malloc'ed area below needs in place of
// delete.
struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};

// Goes by the sign of the result alone: -1 is not convertible, 0 is convertible and 2 is
// convertible with remarks.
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
  // A file that cannot be read, or is not a VELM file: one line on standard
  // error, and with --json a record that says the same.
  const auto refuse = [&](const std::string& reason, const char* prefix) {
    err << "smf2velm: " << prefix << ShownText(path) << ": " << reason << '\n';
    if (json) {
      nlohmann::ordered_json j = FileReport(path);
      j["error"] = reason;
      out << JsonLine(j) << '\n';
    }
    return 1;
  };
  if (ReadInput(path, &block, &length, &status) != ReadResult::kOk)
    return refuse(ReadFailureText(status), "cannot read ");
  const std::unique_ptr<std::uint8_t, FreeBlock> data(block);
  // The kind is tested before the conversion so that a MIDI or text file gets a line saying what
  // it is. The prefix stays empty because the reason is a whole statement by itself.
  if (const auto wrong = WrongKindText(KindOf(data.get(), length), "check", Reads::kVelm)) return refuse(*wrong, "");
  const std::unique_ptr<std::uint8_t, FreeBlock> area(static_cast<std::uint8_t*>(std::malloc(kQbAreaSize)));
  if (!area) {
    err << "smf2velm: " << ErrorText(ENOMEM) << '\n';  // as convert says it
    return 1;
  }
  QbNoteReport report;
  const QbRun run = RunQb1(data.get(), length, area.get(), kQbAreaSize, &report);
  const int result = run.result;
  const std::uint32_t written = run.qbSize;
  // Losses are counted only for a conversion that succeeded with a complete report; otherwise the
  // list stays empty and the text output has no "Left out" line.
  const std::vector<QbLossCount> losses =
      result >= 0 && report.complete ? LossCountsOf(report.Counts()) : std::vector<QbLossCount>{};
  const std::vector<std::string> meaning = QbResultMeaning(result);
  if (json) {
    nlohmann::ordered_json j = FileReport(path);
    j["verdict"] = VerdictOf(result);
    j["convertible"] = result >= 0;
    j["result"] = result;
    j["meaning"] = meaning;
    // The size is null, not 0, for a file that cannot be converted.
    j["qb1Size"] = result >= 0 ? nlohmann::ordered_json(written) : nlohmann::ordered_json(nullptr);
    // The notes left out by reason, as the desktop's dialog and log count them.
    nlohmann::ordered_json leftOut = nlohmann::ordered_json::object();
    for (const QbLossCount& loss : losses) leftOut[std::string(loss.name)] = loss.notes;
    // An empty object means that no losses were counted, null that the conversion failed.
    j["leftOut"] = result >= 0 ? leftOut : nlohmann::ordered_json(nullptr);
    out << JsonLine(j) << '\n';
  } else {
    out << "FILE: " << ShownText(path) << '\n';
    out << "Verdict: " << VerdictOf(result) << '\n';
    out << "Result: " << result << '\n';
    for (const std::string& line : meaning) out << "  " << line << '\n';
    if (result >= 0) out << "QB1 size = " << written << "[byte]\n";
    if (!losses.empty()) out << "Left out: " << LossCountsText(losses) << '\n';
  }
  // Remarks do not count as failure: a result of 2 still gives 0.
  return result < 0 ? 1 : 0;
}

}  // namespace

int RunCheck(const std::vector<std::string>& paths, bool json, std::ostream& out, std::ostream& err) {
  int status = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0 && !json) out << '\n';
    // A bad file does not stop the run; the status stays 1 whatever the later files give.
    if (CheckOne(paths[i], json, out, err) != 0) status = 1;
    // A standard output that fails stops the run.
    if (FinishOutput(out, err, 0) != 0) return 1;
  }
  return status;
}

}  // namespace orvanex
