#pragma once

#include <string>
#include <string_view>

namespace orvanex {

// The directory of the program's executable with its trailing '/', or empty
// when the path holds no '/'. Set once at start-up; songinfo.dat and
// KqcQB1.log live there.
extern std::string ProgramDirectory;

// Everything of `executablePath` up to and including its last '/'.
[[nodiscard]] std::string DirectoryOf(std::string_view executablePath);

// The directory of /proc/self/exe (empty when it cannot be read).
[[nodiscard]] std::string ReadProgramDirectory();

}  // namespace orvanex
