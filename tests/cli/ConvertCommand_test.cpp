#include "cli/ConvertCommand.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <thread>

#include "CliTestSupport.h"

namespace orvanex {
namespace {

// Runs convert in this process on `count` copies of scale.mid, with the
// progress line asked for (as when standard error is a terminal).
std::string ProgressOf(int count, const test::TempFolder& dir) {
  for (int i = 0; i < count; ++i)
    std::filesystem::copy_file(test::SourceDir() + "/examples/scale.mid", dir / ("s" + std::to_string(i) + ".mid"));
  CommandLine commandLine;
  commandLine.paths = {dir.Path()};
  commandLine.logPath = dir / "log";
  commandLine.songInfoPath = dir / "none.dat";
  std::ostringstream out, err;
  EXPECT_EQ(RunConvert(commandLine, out, err, true), 0);
  return err.str();
}

TEST(ConvertCommandTest, ProgressLineForMoreThanTenFiles) {
  test::TempFolder dir;
  const std::string err = ProgressOf(11, dir);
  // Cleared and redrawn around each file's lines: done of all, then the
  // file in progress; cleared for good at the end.
  EXPECT_EQ(err.rfind("\r\033[K0/11 " + (dir / "s0.mid"), 0), 0u) << err;
  EXPECT_NE(err.find("\r\033[K1/11 " + (dir / "s1.mid")), std::string::npos);
  EXPECT_NE(err.find("\r\033[K10/11 " + (dir / "s9.mid")), std::string::npos);  // bytewise: s10 before s2
  EXPECT_EQ(err.substr(err.size() - 8), "\r\033[K\r\033[K");
}

TEST(ConvertCommandTest, ThreadsThatCannotStartAreSaidOnceAndTheBatchRuns) {
  test::TempFolder dir;
  for (int i = 0; i < 6; ++i)
    std::filesystem::copy_file(test::SourceDir() + "/examples/scale.mid", dir / ("s" + std::to_string(i) + ".mid"));
  CommandLine commandLine;
  commandLine.paths = {dir.Path()};
  commandLine.logPath = dir / "log";
  commandLine.songInfoPath = dir / "none.dat";
  commandLine.jobs = 4;
  int started = 0;
  const StartThread oneOnly = [&](std::function<void()> work) {
    if (started++ == 1) throw std::system_error(EAGAIN, std::generic_category());
    return std::thread(std::move(work));
  };
  std::ostringstream out, err;
  EXPECT_EQ(RunConvert(commandLine, out, err, false, oneOnly), 0);
  EXPECT_EQ(err.str(), "smf2velm: only 1 of 4 workers could be started: Resource temporarily unavailable\n");
  std::size_t written = 0;
  for (int i = 0; i < 6; ++i) written += std::filesystem::exists(dir / ("s" + std::to_string(i) + ".vlm"));
  EXPECT_EQ(written, 6u);
}

TEST(ConvertCommandTest, NoProgressLineForTenFiles) {
  test::TempFolder dir;
  EXPECT_EQ(ProgressOf(10, dir), "");
}

}  // namespace
}  // namespace orvanex
