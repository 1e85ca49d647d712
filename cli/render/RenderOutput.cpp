#include "cli/render/RenderOutput.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <sys/stat.h>

#include "base/ShownText.h"
#include "save/FileSystem.h"
#include "base/ResourceStrings.h"
#include "save/OutputFile.h"

namespace orvanex {

void ReportNotDurable(const std::string& path, const std::string& reason, std::ostream& err) {
  err << "smf2velm: " << FillText(LoadResourceString(kIdsSavedNotDurable), {ShownText(path)}) << '\n';
  err << "smf2velm: " << ShownText(path) << ": " << reason << '\n';
}

bool SaveOutput(const std::string& path, const std::vector<std::uint8_t>& bytes, const FileId& input,
                std::ostream& err) {
  std::string reason;
  bool placed = false;
  if (SaveFile(DefaultFileSystem(), path, bytes.data(), bytes.size(), &reason, input, &placed)) return true;
  const int error = errno;
  if (placed) {
    ReportNotDurable(path, reason, err);
    return false;
  }
  if (reason == LoadResourceString(kIdsIsTheInput)) {
    err << "smf2velm: cannot write " << ShownText(path) << ": " << reason << '\n';
    return false;
  }
  // The save refuses a folder, a FIFO or a device without a system error of
  // its own.
  struct stat info {};
  const bool irregular = stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
  err << "smf2velm: cannot write " << ShownText(path) << ": " << (irregular ? "not a regular file" : std::strerror(error)) << '\n';
  return false;
}

}  // namespace orvanex
