#include "cli/RenderLauncher.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/Signals.h"
#include "process/StopRequest.h"

extern char** environ;

namespace orvanex {

namespace {

// The child's side, between fork and exec: only async-signal-safe calls.
// It is ended by SIGTERM when smf2velm dies (even by SIGKILL), and gets
// the signal mask smf2velm had before it blocked the stop signals; a
// failed exec sends its errno through `report`.
[[noreturn]] void ExecRender(const char* path, char* const* argv, pid_t parent, const sigset_t& mask, int report) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::_exit(128 + SIGTERM);  // died before the line above
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
  ::execve(path, argv, environ);
  const int error = errno;
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

int RunRenderProgram(const std::string& programDirectory, const std::vector<std::string>& arguments,
                     std::ostream& err) {
  const std::string path = programDirectory + kRenderProgram;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  err.flush();

  // SIGINT and SIGTERM are taken synchronously while the render runs, so
  // that each is passed on to it and smf2velm waits for its end.
  sigset_t stops, old;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGCHLD);
  ::sigprocmask(SIG_BLOCK, &stops, &old);
  // A stop that came before the mask: nothing is started.
  if (const int stop = StopRequested(); stop != 0) {
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    return StopExitStatus(stop);
  }
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    const int error = errno;
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    err << "smf2velm: cannot run " << kRenderProgram << ": " << std::strerror(error) << '\n';
    return 1;
  }
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) ExecRender(path.c_str(), argv.data(), parent, old, report[1]);
  ::close(report[1]);
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    err << "smf2velm: cannot run " << kRenderProgram << ": " << std::strerror(error) << '\n';
    return 1;
  }
  int execError = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);

  int status = 0;
  int forwarded = 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) break;
    siginfo_t info{};
    if (::sigwaitinfo(&stops, &info) < 0) continue;
    if (info.si_signo == SIGINT || info.si_signo == SIGTERM) {
      // A signal to the process group reaches the render too: one more of
      // the same kind changes nothing there.
      RequestStop(info.si_signo);
      forwarded = info.si_signo;
      ::kill(child, info.si_signo);
    }
  }
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  if (got == static_cast<ssize_t>(sizeof execError)) {
    err << "smf2velm: cannot run " << path << ": " << std::strerror(execError) << '\n';
    return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    if (signal == forwarded) return StopExitStatus(signal);
    err << "smf2velm: " << kRenderProgram << " ended by signal " << signal << " (" << ::strsignal(signal) << ")\n";
    return 128 + signal;
  }
  return 1;
}

}  // namespace orvanex
