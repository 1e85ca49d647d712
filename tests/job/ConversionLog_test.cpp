#include "job/ConversionLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/job/RecordingPane.h"
#include "tests/support/TempDir.h"

namespace orvanex {
namespace {

using test::ReadBytes;
using test::RecordingPane;
using test::TempDir;
using test::WriteBytes;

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
  LogFileSink file(LogFileSink::PathIn(dir.Path() + "/missing/"));
  ConversionLog log(pane, file);
  log.Open();
  EXPECT_FALSE(log.IsOpen());
  log.AppendLogLine("line");
  EXPECT_EQ(pane.lines, (std::vector<std::string>{"line"}));
}

TEST(ConversionLog, AppendLogLineWritesTheFileOnlyWhenOpen) {
  struct CountingSink : LineSink {
    std::vector<std::string> lines;
    bool Open() override { return true; }
    void WriteLine(std::string_view text) override { lines.emplace_back(text); }
    void Close() override {}
  } sink;
  RecordingPane pane;
  AppendLogLine(pane, "a", sink, false);
  AppendLogLine(pane, "b", sink, true);
  EXPECT_EQ(pane.lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"b"}));
}

}  // namespace
}  // namespace orvanex
