/*
 * Runs ConversionLog and LogFileSink against real files in a temporary directory and compares the
 * exact bytes left on disk. A log is built over a pane and a file sink, opened, given lines, then
 * closed by call or by its destructor, which ends one block in the file. The sink outlives its
 * logs, so several jobs can append through it in turn. Where the number of reads or writes
 * matters, or a write has to fail, a substitute file system is passed to the sink.
 */
#include "job/ConversionLog.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/job/RecordingPane.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempDir.h"

namespace orvanex {
namespace {

using test::ReadBytes;
using test::RecordingPane;
using test::TempDir;
using test::WriteBytes;

// The lines of a log file, each ended by CR LF.
std::vector<std::string> LogLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find("\r\n", from);
    // A tail without CR LF is dropped, so "a\r\nb" yields just "a" and a cut-off line is missing
    // from the count.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

TEST(ConversionLog, SendsEveryLineToPaneAndFileWithCrLf) {
  TempDir dir;
  RecordingPane pane;
  LogFileSink file(LogFileSink::PathIn(dir.Path() + "/"));
  ConversionLog log(pane, file);
  log.Open();
  ASSERT_TRUE(log.IsOpen());
  log.AppendLogLine("first");
  log.AppendLogLine("");
  log.Close();
  // The pane receives the bare text; the line ends belong to the file alone, where an empty line
  // is a lone CR LF.
  EXPECT_EQ(pane.lines, (std::vector<std::string>{"first", ""}));
  EXPECT_EQ(ReadBytes(dir / "KqcQB1.log"), "first\r\n\r\n");
}

TEST(ConversionLog, AppendsToAnExistingLogAcrossJobs) {
  TempDir dir;
  WriteBytes(dir / "KqcQB1.log", "old line\r\n");
  RecordingPane pane;
  LogFileSink file(LogFileSink::PathIn(dir.Path() + "/"));
  for (const char* line : {"one", "two"}) {
    ConversionLog log(pane, file);
    log.Open();
    log.AppendLogLine(line);
  }  // closed by the destructor
  EXPECT_EQ(ReadBytes(dir / "KqcQB1.log"), "old line\r\none\r\ntwo\r\n");
}

TEST(ConversionLog, WithoutALogFileThePaneStillGetsTheLines) {
  TempDir dir;
  RecordingPane pane;
  // The directory "missing" is never created, so the log file cannot be opened there.
  LogFileSink file(LogFileSink::PathIn(dir.Path() + "/missing/"));
  ConversionLog log(pane, file);
  log.Open();
  EXPECT_FALSE(log.IsOpen());
  log.AppendLogLine("line");
  EXPECT_EQ(pane.lines, (std::vector<std::string>{"line"}));
}

TEST(ConversionLog, EachJobIsOneWrite) {
  TempDir dir;
  RecordingPane pane;
  test::FaultyFileSystem system;
  LogFileSink file(LogFileSink::PathIn(dir.Path() + "/"), system);
  for (int job = 0; job < 3; ++job) {
    ConversionLog log(pane, file);
    log.Open();
    log.AppendLogLine("IN:\tsong.mid\tSMF size = 4[byte]");
    log.AppendLogLine("OUT:\tsong.vlm\tVELM size = 14[byte]\tQB1 size = 42[byte]");
    log.AppendLogLine("");
  }
  // Three lines per job but one write: the text has to be held until the log closes at the end of
  // each pass.
  EXPECT_EQ(system.writeCalls, 3);
  EXPECT_EQ(LogLines(ReadBytes(dir / "KqcQB1.log")).size(), 9u);
}

TEST(ConversionLog, ALastLineCutOffGetsItsEndBeforeTheNextBlock) {
  TempDir dir;
  RecordingPane pane;
  test::FaultyFileSystem system;
  LogFileSink file(LogFileSink::PathIn(dir.Path() + "/"), system);
  system.writeErrno = ENOSPC;  // the disk fills after 5 bytes
  system.writeLimit = 5;
  {
    ConversionLog log(pane, file);
    log.Open();
    log.AppendLogLine("first job");
    log.AppendLogLine("");
  }
  // Checked after the inner scope, because the block is written when the log's destructor runs.
  EXPECT_EQ(file.Error(), ENOSPC);
  system.writeErrno = 0;
  {
    ConversionLog log(pane, file);
    log.Open();
    log.AppendLogLine("second job");
    log.AppendLogLine("");
  }
  EXPECT_EQ(file.Error(), 0);
  // Of "first job" just the 5 bytes "first" reached the disk; the second block supplies the
  // missing CR LF, and the rest of the first block stays lost.
  EXPECT_EQ(ReadBytes(dir / "KqcQB1.log"), "first\r\nsecond job\r\n\r\n");
  // A log that ends in a bare LF (edited elsewhere) is left as it is.
  WriteBytes(dir / "other.log", "unix line\n");
  LogFileSink other(dir / "other.log");
  ASSERT_TRUE(other.Open());
  other.WriteLine("next");
  other.Close();
  EXPECT_EQ(ReadBytes(dir / "other.log"), "unix line\nnext\r\n");
}

// A sink that wrote the log's last block knows its last byte and reads it
// no more; a line another writer cut off after that block, or a log put in
// its place, is still mended.
TEST(ConversionLog, OnlyALogChangedSinceThisSinksLastBlockIsLookedAt) {
  struct CountingFileSystem : FileSystem {
    int preads = 0;
    ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) override {
      ++preads;
      return FileSystem::Pread(fd, buffer, count, offset);
    }
  };
  TempDir dir;
  CountingFileSystem system;
  const std::string path = dir / "run.log";
  LogFileSink file(path, system);
  // ASSERT_TRUE needs a function returning void; when it fails it leaves this lambda, not the
  // whole test.
  const auto block = [&](const std::string& line) {
    ASSERT_TRUE(file.Open());
    file.WriteLine(line);
    file.Close();
  };
  block("one");  // an empty log: nothing to look at
  block("two");
  EXPECT_EQ(system.preads, 0);
  WriteBytes(path, ReadBytes(path) + "cut");  // another writer, cut off
  block("three");
  EXPECT_EQ(system.preads, 1);
  EXPECT_EQ(ReadBytes(path), "one\r\ntwo\r\ncut\r\nthree\r\n");
  // 22 bytes, as many as the log now holds, so the size alone cannot reveal the swap.
  const std::string other(ReadBytes(path).size(), 'x');  // the same size, another file
  WriteBytes(path + ".new", other);
  // Renaming puts a different file at the path, whereas writing in place would keep the same one.
  ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
  block("four");
  EXPECT_EQ(system.preads, 2);
  EXPECT_EQ(ReadBytes(path), other + "\r\nfour\r\n");
}

TEST(ConversionLog, TwoProgramsOnOneLogNeverMixTheirBlocks) {
  TempDir dir;
  const std::string path = dir / "KqcQB1.log";
  constexpr int kBlocks = 300;
  const auto appender = [&](char who) {
    const pid_t pid = ::fork();
    // The parent returns at once with the child's pid, so both children append at the same time.
    if (pid != 0) return pid;
    // Built after the fork, so each process opens the log for itself.
    LogFileSink file(path);
    RecordingPane pane;
    for (int b = 0; b < kBlocks; ++b) {
      ConversionLog log(pane, file);
      log.Open();
      for (int line = 0; line < 4; ++line) log.AppendLogLine(std::string(40, who) + std::to_string(b));
      log.AppendLogLine("");
    }
    ::_exit(0);
  };
  const pid_t a = appender('a');
  const pid_t b = appender('b');
  int status = 0;
  ASSERT_EQ(::waitpid(a, &status, 0), a);
  ASSERT_EQ(::waitpid(b, &status, 0), b);
  const std::vector<std::string> lines = LogLines(ReadBytes(path));
  ASSERT_EQ(lines.size(), 2u * kBlocks * 5);
  for (std::size_t at = 0; at < lines.size(); at += 5) {
    SCOPED_TRACE(at);
    // Four lines of a block are identical, such as forty a's and "7", so a line from the other
    // process or another block would differ.
    for (std::size_t k = 1; k < 4; ++k) EXPECT_EQ(lines[at + k], lines[at]);
    EXPECT_EQ(lines[at + 4], "");
  }
}

TEST(ConversionLog, AppendLogLineWritesTheFileOnlyWhenOpen) {
  struct CountingSink : LineSink {
    std::vector<std::string> lines;
    bool Open() override { return true; }
    void WriteLine(std::string_view text) override { lines.emplace_back(text); }
    void Close() override {}
  } sink;
  RecordingPane pane;
  // The flag alone decides whether the sink gets the line; its Open is not called here.
  AppendLogLine(pane, "a", sink, false);
  AppendLogLine(pane, "b", sink, true);
  EXPECT_EQ(pane.lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"b"}));
}

}  // namespace
}  // namespace orvanex
