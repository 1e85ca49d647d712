/*
 * Runs another program as a child process, blocks until it ends and folds the outcome into one
 * exit status. A child that exits passes its own status on; one that cannot be started, is lost
 * while waiting or dies by a signal gives 1 and a line on `err`.
 */
#include "cli/RenderLauncher.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace orvanex {

int RunRenderProgram(const std::string& programDirectory, const std::vector<std::string>& arguments,
                     std::ostream& err) {
  // Joined without a separator, so `programDirectory` has to bring its own trailing slash.
  const std::string path = programDirectory + kRenderProgram;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  err.flush();
  pid_t child = 0;
  // posix_spawn, not posix_spawnp: the path is used as it is.
  const int spawned = posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    err << "smf2velm: cannot run " << path << ": " << std::strerror(spawned) << '\n';
    return 1;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      err << "smf2velm: lost " << path << ": " << std::strerror(errno) << '\n';
      return 1;
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  err << "smf2velm: " << path << " ended by signal " << WTERMSIG(status) << '\n';
  return 1;
}

}  // namespace orvanex
