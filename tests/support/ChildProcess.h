#pragma once

#include <cstdio>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvanex::test {

// The exit status `body` gives in a child process of its own (-1 when the
// child did not exit normally). The child ends with _exit, so nothing of
// the test program runs after it.
inline int RunInChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int status = 99;
    try {
      status = body();
    } catch (...) {}
    std::fflush(nullptr);
    ::_exit(status);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Status of a child whose tmpfs could not be mounted.
inline constexpr int kNoTmpfs = 77;

// Runs `body` in a child that has mounted a tmpfs of `bytes` on `folder`,
// in a mount namespace of its own, so the mount goes with the child. Gives
// kNoTmpfs when the child may not mount (no privilege, no namespaces).
inline int RunOnSmallTmpfs(const std::string& folder, std::size_t bytes, const std::function<int()>& body) {
  return RunInChild([&] {
    if (::unshare(CLONE_NEWNS) != 0) return kNoTmpfs;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kNoTmpfs;
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return kNoTmpfs;
    return body();
  });
}

}  // namespace orvanex::test
