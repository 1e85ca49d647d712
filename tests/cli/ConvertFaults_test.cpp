// smf2velm convert in a hostile environment, as separate processes: closed
// standard streams, a standard output that fails, signals in mid-batch, a
// file-size limit, logs that cannot be written, outputs that are one file
// under several names. For each: the exit status, the message, the old
// output whole or the new one complete, no temporary left, the log's blocks
// whole.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CliTestSupport.h"
#include "save/SaveGroup.h"
#include "save/SaveStream.h"
#include "save/StaleTemporaries.h"
#include "tests/support/ChildProcess.h"

namespace orvanex {
namespace {

namespace fs = std::filesystem;

using test::LogLines;
using test::ReadFile;

// Runs smf2velm in `cwd` with standard output and error going to files in
// `scratch`, after `setup` has run in the child (closing descriptors,
// limits). Gives the exit status, or 128 + the signal that ended it.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

Outcome Smf2Velm(const std::vector<std::string>& args, const std::string& scratch, const std::string& cwd,
                 const std::function<void()>& setup = nullptr) {
  const std::string outPath = scratch + "/.stdout", errPath = scratch + "/.stderr";
  std::vector<std::string> argv = {SMF2VELM_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    for (int fd : {in, out, err})
      if (fd > 2) ::close(fd);
    if (::chdir(cwd.c_str()) != 0) ::_exit(120);
    if (setup) setup();
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(121);
  }
  Outcome result;
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  fs::remove(outPath);
  fs::remove(errPath);
  return result;
}

std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (IsTemporaryName(entry.path().filename().string())) found.push_back(entry.path().string());
  return found;
}

// The log's jobs: each block a run of lines ended by an empty line. A log
// whose last block is not ended, or a block that mixes two inputs, fails.
std::vector<std::vector<std::string>> Blocks(const std::string& log) {
  std::vector<std::vector<std::string>> blocks(1);
  for (const std::string& line : LogLines(log)) {
    if (line.empty()) {
      blocks.emplace_back();
      continue;
    }
    blocks.back().push_back(line);
  }
  EXPECT_TRUE(blocks.back().empty()) << "the last block is not ended";
  blocks.pop_back();
  return blocks;
}

class ConvertFaultsTest : public testing::Test {
 protected:
  // An empty defaults file (a --songinfo file must be readable).
  void SetUp() override { test::WriteFile(dir / "none.dat", ""); }
  // `count` copies of scale.mid in songs/, named so that their lines are
  // long (the pipe tests fill a pipe with them).
  std::vector<std::string> Songs(int count) {
    fs::create_directories(dir / "songs");
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "songs/%03d-%s.mid", i, std::string(40, 's').c_str());
      fs::copy_file(test::SourceDir() + "/examples/scale.mid", dir / name);
      names.push_back(name);
    }
    return names;
  }
  Outcome Convert(std::vector<std::string> args, const std::function<void()>& setup = nullptr) {
    args.insert(args.begin(), {"convert", "--songinfo", "none.dat"});
    return Smf2Velm(args, dir.Path(), dir.Path(), setup);
  }
  // Every output exists exactly when the log has its OUT line.
  void ExpectOutputsMatchTheLog(const std::vector<std::string>& inputs, const std::string& log) {
    for (const std::string& input : inputs) {
      const std::string output = input.substr(0, input.size() - 3) + "vlm";
      const bool logged = log.find("OUT:\t" + output + "\t") != std::string::npos;
      EXPECT_EQ(fs::exists(dir / output), logged) << output;
    }
  }

  test::TempFolder dir;
};

TEST_F(ConvertFaultsTest, ClosedStandardStreamsNeverReachAnOutput) {
  const std::vector<std::string> inputs = Songs(12);
  std::vector<std::string> args = {"-j", "8", "--log", "log"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  const Outcome closed = Convert(args, [] {
    for (int fd = 0; fd <= 2; ++fd) ::close(fd);
  });
  EXPECT_EQ(closed.status, 0);
  const std::string expected = ReadFile(test::SourceDir() + "/examples/scale.mid");
  // Every output is the very file a normal run writes.
  fs::create_directory(dir / "reference");
  fs::copy_file(dir / inputs[0], dir / "reference/scale.mid");
  ASSERT_EQ(Convert({"--log", "reference/log", "reference/scale.mid"}).status, 0);
  const std::string reference = ReadFile(dir / "reference/scale.vlm");
  for (const std::string& input : inputs)
    EXPECT_EQ(ReadFile(dir / (input.substr(0, input.size() - 3) + "vlm")), reference) << input;
  EXPECT_EQ(Blocks(ReadFile(dir / "log")).size(), inputs.size());
}

TEST_F(ConvertFaultsTest, AStandardOutputThatFailsStopsTheBatch) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    const char* reason;
  };
  const Case cases[] = {
      {"full device",
       [] {
         const int full = ::open("/dev/full", O_WRONLY);
         ::dup2(full, 1);
       },
       "No space left on device"},
      {"closed pipe",
       [] {
         int ends[2];
         if (::pipe(ends) != 0) ::_exit(122);
         ::close(ends[0]);  // as `| head -1` does once it has its line
         ::dup2(ends[1], 1);
       },
       "Broken pipe"},
  };
  // More songs than one group of saves (SaveGroup::kMostFiles), whose lines
  // are written together once the group is durable.
  const std::vector<std::string> inputs = Songs(static_cast<int>(SaveGroup::kMostFiles) + 8);
  for (const char* jobs : {"1", "4"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", -j " + jobs);
      fs::remove(dir / "log");
      for (const std::string& input : inputs) fs::remove(dir / (input.substr(0, input.size() - 3) + "vlm"));
      std::vector<std::string> args = {"-j", jobs, "--log", "log"};
      args.insert(args.end(), inputs.begin(), inputs.end());
      const Outcome r = Convert(args, c.setup);
      EXPECT_EQ(r.status, 1);  // not killed by SIGPIPE
      EXPECT_NE(r.err.find(std::string("smf2velm: cannot write to standard output: ") + c.reason + "; stopping\n"),
                std::string::npos)
          << r.err;
      const std::string log = ReadFile(dir / "log");
      const auto blocks = Blocks(log);
      EXPECT_GE(blocks.size(), 1u);
      if (std::string(jobs) == "1") {
        // The batch stopped at the first write: after the first group.
        EXPECT_LE(blocks.size(), SaveGroup::kMostFiles);
      }
      ExpectOutputsMatchTheLog(inputs, log);
      EXPECT_TRUE(Temporaries(dir.Path()).empty());
    }
  }
}

// A batch whose standard output is a pipe nobody reads: it blocks once the
// pipe is full. The signal comes then; the pipe is drained afterwards.
TEST_F(ConvertFaultsTest, SigintAndSigtermStopTheBatchCleanly) {
  const std::vector<std::string> inputs = Songs(60);
  struct Case {
    int signal;
    const char* jobs;
  };
  for (const Case c : {Case{SIGTERM, "1"}, Case{SIGINT, "1"}, Case{SIGTERM, "4"}}) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + ", -j " + c.jobs);
    fs::remove(dir / "log");
    for (const std::string& input : inputs) fs::remove(dir / (input.substr(0, input.size() - 3) + "vlm"));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
    std::vector<std::string> args = {"-j", c.jobs, "--log", "log"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ends[0]);
      ::dup2(ends[1], 1);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      if (::chdir(dir.Path().c_str()) != 0) ::_exit(120);
      std::vector<std::string> argv = {SMF2VELM_PATH, "convert", "--songinfo", "none.dat"};
      argv.insert(argv.end(), args.begin(), args.end());
      std::vector<char*> raw;
      for (std::string& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      ::execv(raw[0], raw.data());
      ::_exit(121);
    }
    ::close(ends[1]);
    // Its first line shows that the handlers are in place.
    char first = 0;
    ASSERT_EQ(::read(ends[0], &first, 1), 1);
    ASSERT_EQ(::kill(pid, c.signal), 0);
    std::string rest;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) rest.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 128 + c.signal);
    const std::string log = ReadFile(dir / "log");
    const auto blocks = Blocks(log);
    // 60 jobs' lines do not fit into the pipe: with one worker the batch
    // cannot have finished before the signal.
    if (std::string(c.jobs) == "1") {
      EXPECT_LT(blocks.size(), inputs.size());
    }
    for (const auto& block : blocks) {
      ASSERT_FALSE(block.empty());
      EXPECT_EQ(block.front().rfind("IN:\t", 0), 0u) << block.front();
    }
    ExpectOutputsMatchTheLog(inputs, log);
    EXPECT_TRUE(Temporaries(dir.Path()).empty());
  }
}

// A batch whose standard output is read slowly (a pipe of one page, read a
// few lines at a time with a pause), under a descriptor limit that a few
// dozen pending saves exhaust: the workers wait for the writer instead of
// running ahead with their saves open, so every file is written. (The same
// fault shows with 10,000 files under `ulimit -n 256`; 200 under 64 keep
// the test quick.)
TEST_F(ConvertFaultsTest, ASlowReaderHoldsTheWorkersBackUnderADescriptorLimit) {
  const std::vector<std::string> inputs = Songs(200);
  for (const char* jobs : {"4", "0"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    fs::remove(dir / "log");
    for (const std::string& input : inputs) fs::remove(dir / (input.substr(0, input.size() - 3) + "vlm"));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
    const std::string errPath = dir / ".stderr";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ends[0]);
      ::dup2(ends[1], 1);
      ::close(ends[1]);
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, 2);
      ::close(err);
      if (::chdir(dir.Path().c_str()) != 0) ::_exit(120);
      const rlimit limit{64, 64};
      ::setrlimit(RLIMIT_NOFILE, &limit);
      std::vector<std::string> argv = {SMF2VELM_PATH, "convert", "--songinfo", "none.dat", "-j", jobs, "--log", "log"};
      argv.insert(argv.end(), inputs.begin(), inputs.end());
      std::vector<char*> raw;
      for (std::string& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      ::execv(raw[0], raw.data());
      ::_exit(121);
    }
    ::close(ends[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
      out.append(buffer, static_cast<std::size_t>(n));
      ::usleep(1000);
    }
    ::close(ends[0]);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    const std::string err = ReadFile(errPath);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 0) << err;
    EXPECT_EQ(err.find("Too many open files"), std::string::npos) << err;
    const std::string log = ReadFile(dir / "log");
    EXPECT_EQ(Blocks(log).size(), inputs.size());
    for (const std::string& input : inputs)
      EXPECT_NE(out.find("OUT:\t" + input.substr(0, input.size() - 3) + "vlm\t"), std::string::npos) << input;
    ExpectOutputsMatchTheLog(inputs, log);
    EXPECT_TRUE(Temporaries(dir.Path()).empty());
  }
}

TEST_F(ConvertFaultsTest, TemporariesOfAKilledRunAreRemovedByTheNextRun) {
  const std::vector<std::string> inputs = Songs(1);
  test::WriteFile(dir / "songs/000-" + std::string(40, 's') + ".vlm", "old output");
  // A writer killed in mid-save: its temporary stays, its lock goes.
  const int status = test::RunInChild([&] {
    SaveStream save;
    std::string reason;
    if (!save.Open(dir / "songs/other.vlm", &reason) || !save.Write("partial", 7, &reason)) return 1;
    ::raise(SIGKILL);
    return 2;
  });
  EXPECT_EQ(status, -1);
  ASSERT_EQ(Temporaries(dir.Path()).size(), 1u);
  // A temporary of a live writer is never taken.
  SaveStream live;
  std::string reason;
  ASSERT_TRUE(live.Open(dir / "songs/live.vlm", &reason));
  const Outcome r = Convert({"--log", "log", inputs[0]});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> left = Temporaries(dir.Path());
  ASSERT_EQ(left.size(), 1u);
  live.Abandon();
  EXPECT_TRUE(Temporaries(dir.Path()).empty());
}

TEST_F(ConvertFaultsTest, AFileSizeLimitIsAFailedSave) {
  const std::vector<std::string> inputs = Songs(1);
  const std::string output = inputs[0].substr(0, inputs[0].size() - 3) + "vlm";
  test::WriteFile(dir / output, "old output");
  // 295 bytes of VELM do not fit under 200; the log's block of 125 does.
  const Outcome r = Convert({"--log", "log", inputs[0]}, [] {
    const rlimit limit{200, 200};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "smf2velm: " + output + ": File too large\n");
  EXPECT_EQ(ReadFile(dir / output), "old output");
  const auto blocks = Blocks(ReadFile(dir / "log"));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].back(), "ERROR: Could not save " + output);
  EXPECT_TRUE(Temporaries(dir.Path()).empty());
}

// The folder's sync after the rename fails (a preloaded fsync): the new
// output is in place, so the log and standard output say OUT and then that
// it may not survive a crash, never "Could not save"; exit status 1. The
// same holds for export.
TEST_F(ConvertFaultsTest, AFailureAfterTheRenameIsReportedAsInPlace) {
  const std::vector<std::string> inputs = Songs(1);
  const std::string output = inputs[0].substr(0, inputs[0].size() - 3) + "vlm";
  test::WriteFile(dir / output, "old output");
  const auto failFolderSyncs = [] {
    ::setenv("LD_PRELOAD", FAILING_FOLDER_SYNC_PATH, 1);
    // The sanitizers' runtime then no longer comes first; that is expected.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
  };
  const std::string warning = "WARNING: " + output + " is in place, but may not survive a crash.";
  const Outcome r = Convert({"--log", "log", inputs[0]}, failFolderSyncs);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.out.find("OUT:\t" + output + "\t"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(warning), std::string::npos) << r.out;
  EXPECT_NE(r.err.find(output + ": Input/output error"), std::string::npos) << r.err;
  EXPECT_NE(ReadFile(dir / output), "old output");
  EXPECT_EQ(ReadFile(dir / output).substr(0, 4), "MMMD");
  const std::string log = ReadFile(dir / "log");
  EXPECT_EQ(log.find("ERROR: Could not save"), std::string::npos) << log;
  const auto blocks = Blocks(log);
  ASSERT_EQ(blocks.size(), 1u);
  const auto out = std::find_if(blocks[0].begin(), blocks[0].end(),
                                [&](const std::string& line) { return line.rfind("OUT:\t" + output, 0) == 0; });
  ASSERT_NE(out, blocks[0].end()) << log;
  ASSERT_NE(out + 1, blocks[0].end());
  EXPECT_EQ(*(out + 1), warning);
  EXPECT_TRUE(Temporaries(dir.Path()).empty());

  const Outcome exported = Smf2Velm({"export", output, "-o", "back.mid"}, dir.Path(), dir.Path(), failFolderSyncs);
  EXPECT_EQ(exported.status, 1) << exported.err;
  EXPECT_NE(exported.err.find("WARNING: back.mid is in place, but may not survive a crash."), std::string::npos)
      << exported.err;
  EXPECT_EQ(ReadFile(dir / "back.mid").substr(0, 4), "MThd");
}

// A failure of the file system, not of the command line: its reason, and
// exit status 1.
TEST_F(ConvertFaultsTest, ALogThatCannotBeOpenedFailsTheRunWithItsReason) {
  const std::vector<std::string> inputs = Songs(1);
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
  struct Case {
    const char* log;
    const char* reason;
  };
  for (const Case c : {Case{"folder", "Is a directory"}, Case{"missing/log", "No such file or directory"},
                       Case{"fifo", "No such device or address"}}) {
    SCOPED_TRACE(c.log);
    const Outcome r = Convert({"--log", c.log, inputs[0]});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("smf2velm: cannot write the log ") + c.log + ": " + c.reason + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir / (inputs[0].substr(0, inputs[0].size() - 3) + "vlm")));
  }
}

TEST_F(ConvertFaultsTest, AnUnwritableDefaultLogIsSaidOnceAndTheRunGoesOn) {
  const std::vector<std::string> inputs = Songs(3);
  // A copy of the program beside a folder named like its log.
  fs::create_directory(dir / "program");
  fs::copy_file(SMF2VELM_PATH, dir / "program/smf2velm");
  fs::create_directory(dir / "program/KqcQB1.log");
  const std::string program = dir / "program/smf2velm";
  std::vector<std::string> args = {"convert", "--songinfo", "none.dat"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  const test::ProgramResult r = test::RunProgram(program, args, dir.Path(), dir.Path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "smf2velm: cannot write the log " + (dir / "program/KqcQB1.log") +
                       ": Is a directory\nsmf2velm: 3 files: 3 written (0 without notes, 0 with notes left out by the "
                       "QB-1), 0 refused by the QB-1 check, 0 failed\n");
  EXPECT_EQ(Blocks(test::WithCrLf(r.out)).size(), 3u);  // the console's lines end in LF
}

TEST_F(ConvertFaultsTest, ANamedLogThatFillsUpIsSaidOnceAndFailsTheRun) {
  const std::vector<std::string> inputs = Songs(40);
  const std::string small = dir / "small";
  fs::create_directory(small);
  std::vector<std::string> args = {"convert", "--songinfo", "none.dat", "--log", small + "/log"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  // 40 blocks of about 200 bytes on a tmpfs of one 4 KiB page.
  Outcome r;
  const int status = test::RunOnSmallTmpfs(small, 4096, [&] {
    r = Smf2Velm(std::vector<std::string>(args.begin(), args.end()), dir.Path(), dir.Path());
    // Seen from inside the namespace only.
    test::WriteFile(dir / "inside-status", std::to_string(r.status) + "\n" + r.err);
    return 0;
  });
  if (status == test::kNoTmpfs) GTEST_SKIP() << "this process may not mount a tmpfs in a namespace of its own";
  ASSERT_EQ(status, 0);
  const std::string seen = ReadFile(dir / "inside-status");
  EXPECT_EQ(seen.substr(0, 2), "1\n") << seen;
  const std::string message = "smf2velm: cannot write the log " + small + "/log: No space left on device\n";
  EXPECT_EQ(seen.substr(2),
            message +
                "smf2velm: 40 files: 40 written (0 without notes, 0 with notes left out by the QB-1), 0 "
                "refused by the QB-1 check, 0 failed\n");
}

TEST_F(ConvertFaultsTest, OneFileUnderSeveralNamesIsWrittenOnceInARun) {
  fs::create_directories(dir / "songs");
  const std::string scale = test::SourceDir() + "/examples/scale.mid";
  const std::string phrases = test::SourceDir() + "/examples/phrases.mid";
  fs::copy_file(scale, dir / "songs/song.mid");
  fs::copy_file(phrases, dir / "songs/song.MID");
  fs::copy_file(phrases, dir / "songs/song.midi");
  fs::copy_file(scale, dir / "songs/a.mid");
  fs::copy_file(phrases, dir / "songs/b.mid");
  fs::copy_file(phrases, dir / "songs/c.mid");
  fs::copy_file(phrases, dir / "songs/self.vlm");  // MIDI data named .vlm
  for (const char* jobs : {"1", "8"}) {
    SCOPED_TRACE(jobs);
    test::WriteFile(dir / "songs/a.vlm", "old");
    fs::remove(dir / "songs/b.vlm");
    fs::remove(dir / "songs/c.vlm");
    fs::create_hard_link(dir / "songs/a.vlm", dir / "songs/b.vlm");
    fs::create_symlink("a.vlm", dir / "songs/c.vlm");
    fs::remove(dir / "songs/song.vlm");
    const Outcome r = Convert({"-j", jobs, "--log", "log", "songs/song.mid", "songs/song.MID", "songs/song.midi",
                               "songs/a.mid", "songs/b.mid", "songs/c.mid", "songs/self.vlm"});
    EXPECT_EQ(r.status, 1);
    const std::string same = ": The same file as the output of an earlier input\n";
    EXPECT_EQ(r.err, "smf2velm: songs/song.vlm" + same + "smf2velm: songs/song.vlm" + same + "smf2velm: songs/b.vlm" +
                         same + "smf2velm: songs/c.vlm" + same +
                         "smf2velm: songs/self.vlm: The output is the input file\n"
                         "smf2velm: 7 files: 2 written (0 without notes, 0 with notes left out by the QB-1), 0 "
                         "refused by the QB-1 check, 5 failed\n");
    // The earlier input's output is kept: song.mid and a.mid are scale.
    fs::create_directory(dir / "ref");
    fs::copy_file(scale, dir / "ref/scale.mid", fs::copy_options::overwrite_existing);
    ASSERT_EQ(Convert({"--log", "ref/log", "ref/scale.mid"}).status, 0);
    const std::string reference = ReadFile(dir / "ref/scale.vlm");
    EXPECT_EQ(ReadFile(dir / "songs/song.vlm"), reference);
    EXPECT_EQ(ReadFile(dir / "songs/a.vlm"), reference);
    EXPECT_EQ(ReadFile(dir / "songs/b.vlm"), reference);
    EXPECT_EQ(ReadFile(dir / "songs/self.vlm"), ReadFile(phrases));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 6);  // and the summary line
    EXPECT_EQ(Blocks(ReadFile(dir / "log")).size(), 7u);
    fs::remove(dir / "log");
  }
}

// Two batches at once into one folder, each replacing the other's outputs:
// the claims know this run's outputs by the files its saves made, so an
// inode freed by a replacement and reused for the other batch's file is no
// reason to refuse. On a real file system (the build tree; ext4 reuses
// inode numbers at once, tmpfs does not).
TEST_F(ConvertFaultsTest, TwoBatchesIntoOneFolderRefuseNothing) {
  const test::TempDir disk(fs::current_path().string());
  Songs(300);
  fs::create_directories(disk / "a");
  fs::create_directories(disk / "b");
  Outcome first, second;
  const auto batch = [&](const std::string& scratch, Outcome* outcome) {
    *outcome = Smf2Velm(
        {"convert", "--songinfo", "none.dat", "-q", "-j", "4", "-d", disk / "out", "--log", scratch + "/log", "songs"},
        scratch, dir.Path());
  };
  for (int round = 0; round < 3; ++round) {
    std::thread a(batch, disk / "a", &first);
    std::thread b(batch, disk / "b", &second);
    a.join();
    b.join();
    for (const Outcome* o : {&first, &second}) {
      EXPECT_EQ(o->status, 0) << o->err;
      EXPECT_EQ(o->err.find("The same file as the output of an earlier input"), std::string::npos) << o->err;
    }
  }
  EXPECT_TRUE(Temporaries(disk / "out").empty());
}

}  // namespace
}  // namespace orvanex
