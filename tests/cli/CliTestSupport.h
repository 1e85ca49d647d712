#pragma once

// Helpers of the command-line tests: a scratch folder, whole-file reads and
// writes, and running smf2velm as a separate process.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/TempDir.h"

extern char** environ;

namespace orvanex::test {

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test.
using TempFolder = TempDir;

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The source tree, an absolute path: the program runs in other folders.
inline std::string SourceDir() { return ORVANEX_TEST_SOURCE_DIR; }

struct ProgramResult {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `args`, standard input empty, standard output and
// error collected through files in `scratch`, in working folder `cwd`.
// `in` is opened as standard input; `outTo`, when given, as standard output
// (for example /dev/full), and `out` is then left empty.
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::string& scratch, const std::string& cwd = ".",
                                const std::string& in = "/dev/null", const std::string& outTo = "") {
  const std::string outPath = outTo.empty() ? scratch + "/.stdout" : outTo, errPath = scratch + "/.stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ProgramResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (outTo.empty()) {
    result.out = ReadFile(outPath);
    std::remove(outPath.c_str());
  }
  result.err = ReadFile(errPath);
  std::remove(errPath.c_str());
  return result;
}

// What `ldd` says of a program: the shared libraries it loads.
inline std::string Ldd(const std::string& program) {
  std::string text;
  if (FILE* pipe = popen(("ldd '" + program + "' 2>&1").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
  }
  return text;
}

inline ProgramResult RunSmf2Velm(const std::vector<std::string>& args, const std::string& scratch,
                                 const std::string& cwd = ".", const std::string& in = "/dev/null",
                                 const std::string& outTo = "") {
  return RunProgram(SMF2VELM_PATH, args, scratch, cwd, in, outTo);
}

// Splits a text into lines ended by `end`; a last line without it is kept
// too.
inline std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t stop = text.find(end, from);
    if (stop == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, stop - from));
    from = stop + end.size();
  }
  return lines;
}

// The lines of a log file, ended by CR LF.
inline std::vector<std::string> LogLines(const std::string& text) { return SplitLines(text, "\r\n"); }

// The lines of a console's copy of the log, ended by LF.
inline std::vector<std::string> Lines(const std::string& text) { return SplitLines(text, "\n"); }

// The log file's form of console lines: each LF becomes CR LF.
inline std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace orvanex::test
