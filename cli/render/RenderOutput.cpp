#include "cli/render/RenderOutput.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <sys/stat.h>

#include "base/ResourceStrings.h"
#include "cli/StandardStreams.h"
#include "save/FileSystem.h"
#include "save/OutputFile.h"

namespace orvanex {

bool SaveOutput(const std::string& path, const std::vector<std::uint8_t>& bytes, std::ostream& err) {
  if (IsStandardStream(path)) {
    std::string reason;
    if (WriteStandardOutput(bytes.data(), bytes.size(), &reason)) return true;
    (void)ReportOutputFailure(err, reason);
    return false;
  }
  if (SaveFile(DefaultFileSystem(), path, bytes.data(), bytes.size())) return true;
  const int error = errno;
  // The save refuses a folder, a FIFO or a device without a system error of
  // its own.
  struct stat info {};
  const bool irregular = stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
  err << "smf2velm: cannot write " << path << ": " << (irregular ? std::string(LoadResourceString(kIdsNotRegularFile)) : std::string(std::strerror(error))) << '\n';
  return false;
}

}  // namespace orvanex
