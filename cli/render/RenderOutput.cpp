/*
 * Writes a finished buffer to standard output or, through one SaveStream, to a file, and reports
 * failures on `err`. A file is opened, written whole, checked against a stop request and only then
 * committed.
 */
#include "cli/render/RenderOutput.h"

#include <ostream>

#include "base/ResourceStrings.h"
#include "base/ShownText.h"
#include "cli/StandardStreams.h"
#include "process/StopRequest.h"
#include "save/FileSystem.h"
#include "save/SaveStream.h"

namespace orvanex {

void ReportNotDurable(const std::string& path, const std::string& reason, std::ostream& err) {
  err << "smf2velm: " << FillText(LoadResourceString(kIdsSavedNotDurable), {ShownText(path)}) << '\n';
  err << "smf2velm: " << ShownText(path) << ": " << reason << '\n';
}

void ReportNotWritten(const std::string& path, const std::string& reason, std::ostream& err) {
  err << "smf2velm: cannot write " << ShownText(path) << ": " << reason << '\n';
}

bool SaveOutput(const std::string& path, const std::vector<std::uint8_t>& bytes, const FileId& input,
                std::ostream& err) {
  std::string reason;
  if (IsStandardStream(path)) {
    if (WriteStandardOutput(bytes.data(), bytes.size(), &reason)) return true;
    (void)ReportOutputFailure(err, reason);
    return false;
  }
  SaveStream stream;
  stream.Refuse(input);
  bool saved = stream.Open(path, &reason) && stream.Write(bytes.data(), bytes.size(), &reason);
  // A stop before the commit undoes the save.
  if (saved && StopRequested() != 0) {
    // The stop takes the same way out as a failed write: `saved` turns false, the commit is
    // skipped and the reason is reported below.
    stream.Abandon();
    reason = LoadResourceString(kIdsInterrupted);
    saved = false;
  }
  if (saved && stream.Commit(&reason)) return true;
  // Commit can fail with the new file already in place, so Placed() decides which report is true.
  if (stream.Placed()) ReportNotDurable(path, reason, err);
  else ReportNotWritten(path, reason, err);
  return false;
}

}  // namespace orvanex
