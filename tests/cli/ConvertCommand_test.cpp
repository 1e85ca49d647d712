#include "cli/ConvertCommand.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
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
  test::WriteFile(dir / "none.dat", "");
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
  // Then the batch's summary line.
  const std::string summary =
      "smf2velm: 11 files: 11 written (0 without notes, 0 with notes left out by the QB-1), 0 refused by the QB-1 "
      "check, 0 failed\n";
  ASSERT_GT(err.size(), summary.size() + 8);
  EXPECT_EQ(err.substr(err.size() - summary.size() - 8), "\r\033[K\r\033[K" + summary);
}

// On a terminal 24 columns wide (a pseudo-terminal through script(1)), the
// line never reaches the last column, so it cannot wrap and pile up.
TEST(ConvertCommandTest, ProgressLineIsCutToTheTerminalsWidth) {
  if (!test::Exists("/usr/bin/script")) GTEST_SKIP() << "no script(1)";
  test::TempFolder dir;
  for (int i = 0; i < 11; ++i)
    std::filesystem::copy_file(test::SourceDir() + "/examples/scale.mid",
                               dir / ("a_rather_long_song_name_" + std::to_string(i) + ".mid"));
  test::WriteFile(dir / "none.dat", "");
  const auto r = test::RunProgram(
      "/usr/bin/script",
      {"-qec", "stty cols 24; '" SMF2VELM_PATH "' convert --log log --songinfo none.dat . > /dev/null", "/dev/null"},
      dir.Path(), dir.Path());
  ASSERT_EQ(r.status, 0) << r.out;
  std::size_t shown = 0;
  for (std::size_t at = r.out.find("\r\033[K"); at != std::string::npos; at = r.out.find("\r\033[K", at + 1)) {
    const std::size_t end = r.out.find_first_of("\r\n", at + 4);
    const std::string line = r.out.substr(at + 4, end - at - 4);
    if (line.empty() || line[0] < '0' || line[0] > '9') continue;  // the summary line after it
    ++shown;
    EXPECT_LE(line.size(), 23u) << line;
  }
  EXPECT_GE(shown, 11u) << r.out;
  EXPECT_NE(r.out.find("\r\033[K0/11 ./a_rather_long_s"), std::string::npos) << r.out;
  // -q silences it, as it silences the log lines; the summary stays.
  const auto quiet = test::RunProgram(
      "/usr/bin/script",
      {"-qec", "stty cols 24; '" SMF2VELM_PATH "' convert -q --log log --songinfo none.dat .", "/dev/null"},
      dir.Path(), dir.Path());
  EXPECT_EQ(quiet.out.find("0/11"), std::string::npos) << quiet.out;
  EXPECT_NE(quiet.out.find("smf2velm: 11 files: "), std::string::npos) << quiet.out;
}

TEST(ConvertCommandTest, ThreadsThatCannotStartAreSaidOnceAndTheBatchRuns) {
  test::TempFolder dir;
  for (int i = 0; i < 6; ++i)
    std::filesystem::copy_file(test::SourceDir() + "/examples/scale.mid", dir / ("s" + std::to_string(i) + ".mid"));
  CommandLine commandLine;
  commandLine.paths = {dir.Path()};
  commandLine.logPath = dir / "log";
  test::WriteFile(dir / "none.dat", "");
  commandLine.songInfoPath = dir / "none.dat";
  commandLine.jobs = 4;
  int started = 0;
  const StartThread oneOnly = [&](std::function<void()> work) {
    if (started++ == 1) throw std::system_error(EAGAIN, std::generic_category());
    return std::thread(std::move(work));
  };
  std::ostringstream out, err;
  EXPECT_EQ(RunConvert(commandLine, out, err, false, oneOnly), 0);
  // Then the batch's summary line.
  EXPECT_EQ(err.str(),
            "smf2velm: only 1 of 4 workers could be started: Resource temporarily unavailable\n"
            "smf2velm: 6 files: 6 written (0 without notes, 0 with notes left out by the QB-1), 0 refused by the "
            "QB-1 check, 0 failed\n");
  std::size_t written = 0;
  for (int i = 0; i < 6; ++i) written += std::filesystem::exists(dir / ("s" + std::to_string(i) + ".vlm"));
  EXPECT_EQ(written, 6u);
}

TEST(ConvertCommandTest, NoProgressLineForTenFiles) {
  test::TempFolder dir;
  EXPECT_EQ(ProgressOf(10, dir),
            "smf2velm: 10 files: 10 written (0 without notes, 0 with notes left out by the QB-1), 0 refused by the "
            "QB-1 check, 0 failed\n");
}

// The summary counts each outcome once; one file alone gets none.
TEST(ConvertCommandTest, BatchSummaryCountsEveryOutcome) {
  test::TempFolder dir;
  const std::string examples = test::SourceDir() + "/examples/";
  std::filesystem::copy_file(examples + "evening_song.mid", dir / "a.mid");  // notes outside a window
  std::filesystem::copy_file(examples + "scale.mid", dir / "b.mid");
  test::WriteFile(dir / "c.mid", "MThd");  // refused by the reader
  // Only channel 16 holds notes.
  test::WriteFile(dir / "d.mid", std::string("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\x0D"
                                             "\0\x9F\x3C\x64\x83\x60\x8F\x3C\0\0\xFF\x2F\0",
                                             35));
  CommandLine commandLine;
  commandLine.paths = {dir.Path()};
  commandLine.logPath = dir / "log";
  test::WriteFile(dir / "none.dat", "");
  commandLine.songInfoPath = dir / "none.dat";
  std::ostringstream out, err;
  EXPECT_EQ(RunConvert(commandLine, out, err, false), 1);
  // c.mid's reason, then the summary.
  EXPECT_EQ(err.str(),
            "smf2velm: " + (dir / "c.mid") +
                ": at byte 0: the file holds 4 bytes, less than the 14-byte header\n"
                "smf2velm: 4 files: 3 written (1 without notes, 1 with notes left out by the QB-1), 0 refused by the "
                "QB-1 check, 1 failed\n");

  commandLine.paths = {dir / "b.mid"};
  std::ostringstream out1, err1;
  EXPECT_EQ(RunConvert(commandLine, out1, err1, false), 0);
  EXPECT_EQ(err1.str(), "");
}

}  // namespace
}  // namespace orvanex
