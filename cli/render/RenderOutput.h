#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "save/SaveStream.h"

namespace orvanex {

// Saves OUT with the job's safe save (a temporary file beside it, synced
// and renamed over it), never over `input`, or writes it to standard output
// for "-"; a stop request (SIGINT, SIGTERM) before the commit abandons the
// save. False after reporting why on `err`.
[[nodiscard]] bool SaveOutput(const std::string& path, const std::vector<std::uint8_t>& bytes, const FileId& input,
                              std::ostream& err);

// "cannot write OUT: REASON" on `err`.
void ReportNotWritten(const std::string& path, const std::string& reason, std::ostream& err);

// A save whose file is in place but a later step (a sync) failed: the
// warning (resource string 2120) and the reason, on `err`.
void ReportNotDurable(const std::string& path, const std::string& reason, std::ostream& err);

}  // namespace orvanex
