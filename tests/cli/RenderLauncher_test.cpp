// smf2velm render under signals: SIGINT and SIGTERM, to the process group
// or to smf2velm alone, end both programs with 130 or 143 and leave no
// temporary and no output; SIGKILL of smf2velm ends the render before it
// writes. The song is two hours long, so that the render is still busy.
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "CliTestSupport.h"
#include "save/StaleTemporaries.h"
#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool HasTemporary(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (IsTemporaryName(entry.path().filename().string())) return true;
  return false;
}

// The pids of the processes whose command line holds `text`.
std::vector<pid_t> ProcessesWith(const std::string& text) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // Read with the system calls: a process that ends meanwhile fails the
    // read (ESRCH), which the stream library turns into an exception.
    std::string line;
    const int fd = ::open((entry.path() / "cmdline").c_str(), O_RDONLY);
    if (fd < 0) continue;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    for (char& c : line)
      if (c == '\0') c = ' ';
    if (line.find(text) != std::string::npos) found.push_back(std::stoi(name));
  }
  return found;
}

template <typename Done>
bool WaitFor(Done done, std::chrono::seconds limit = std::chrono::seconds(120)) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class RenderLauncherTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/share/sounds/sf2/default-GM.sf2") && !fs::exists("/usr/share/sounds/sf2/TimGM6mb.sf2"))
      GTEST_SKIP() << "no General MIDI sound font installed";
    test::TrackBuilder t;
    for (int i = 0; i < 7200; ++i)
      t.Delta(i == 0 ? 0 : 240).NoteOn(0, 60 + i % 12, 100).Delta(240).NoteOff(0, 60 + i % 12);
    t.Delta(0).EndOfTrack();
    const test::Bytes smf = test::SmfBuilder(0, 480).Track(t).Build();
    test::WriteFile(dir / "long.mid", std::string(smf.begin(), smf.end()));
  }
  // smf2velm render in a process group of its own, once its save has begun.
  pid_t StartRender() {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setpgid(0, 0);
      const int null = ::open("/dev/null", O_RDWR);
      const int err = ::open((dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(err, 2);
      if (::chdir(dir.Path().c_str()) != 0) ::_exit(120);
      // OUT by its full path: the render's command line is this test's alone.
      ::execl(SMF2VELM_PATH, SMF2VELM_PATH, "render", "long.mid", "-o", Out().c_str(), static_cast<char*>(nullptr));
      ::_exit(121);
    }
    ::setpgid(pid, pid);
    EXPECT_TRUE(WaitFor([&] { return HasTemporary(dir.Path()); })) << "the render never began to write";
    return pid;
  }
  std::string Out() const { return dir / "out.wav"; }
  static int StatusOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  test::TempFolder dir;
};

TEST_F(RenderLauncherTest, SigintAndSigtermEndBothProgramsCleanly) {
  struct Case {
    int signal;
    bool group;
  };
  for (const Case& c : {Case{SIGINT, true}, Case{SIGTERM, true}, Case{SIGINT, false}, Case{SIGTERM, false}}) {
    SCOPED_TRACE(std::string(::strsignal(c.signal)) + (c.group ? " to the group" : " to smf2velm"));
    const pid_t pid = StartRender();
    ::kill(c.group ? -pid : pid, c.signal);
    EXPECT_EQ(StatusOf(pid), 128 + c.signal);
    EXPECT_FALSE(HasTemporary(dir.Path()));
    EXPECT_FALSE(fs::exists(dir / "out.wav"));
    EXPECT_TRUE(ProcessesWith(Out()).empty());
    const std::string err = test::ReadFile(dir / "err.txt");
    EXPECT_EQ(err.find("smf2velm-render"), std::string::npos) << err;  // no internal path or program
  }
}

TEST_F(RenderLauncherTest, TheRenderEndsWithItsParentBeforeWriting) {
  const pid_t pid = StartRender();
  ::kill(pid, SIGKILL);
  EXPECT_EQ(StatusOf(pid), 128 + SIGKILL);
  EXPECT_TRUE(WaitFor([&] { return ProcessesWith(Out()).empty(); })) << "the render runs on";
  EXPECT_FALSE(HasTemporary(dir.Path()));
  EXPECT_FALSE(fs::exists(dir / "out.wav"));
}

}  // namespace
}  // namespace orvanex
