#include "job/ProgramDirectory.h"

#include "job/FileSystem.h"

namespace orvanex {

std::string ProgramDirectory;

std::string DirectoryOf(std::string_view executablePath) {
  std::size_t slash = executablePath.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(executablePath.substr(0, slash + 1));
}

std::string ReadProgramDirectory() {
  std::string exe;
  if (!DefaultFileSystem().ReadLink("/proc/self/exe", &exe)) return {};
  return DirectoryOf(exe);
}

}  // namespace orvanex
