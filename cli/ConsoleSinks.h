#pragma once

#include <string>
#include <string_view>

#include "cli/BatchRunner.h"
#include "job/LineSink.h"
#include "job/LogPane.h"
#include "job/MessageBox.h"

namespace orvanex {

// The log pane and message box of one worker: both record into the output
// of the job in progress, which the in-order writer later puts on standard
// output (log lines), standard error (diagnostics) and into the log file.
class JobRecorder : public LogPane, public MessageBox {
 public:
  void Begin(JobOutput& output, std::string input) {
    output_ = &output;
    input_ = std::move(input);
  }
  void AppendLine(std::string_view text) override { output_->entries.push_back({false, std::string(text)}); }
  // The reason names its own file; a message box or a remark is about the
  // input in progress.
  void ShowReason(std::string_view text) override { output_->entries.push_back({true, std::string(text)}); }
  void ShowMessage(std::string_view, std::string_view text) override { Remark(text); }
  void Remark(std::string_view text) { output_->entries.push_back({true, input_ + ": " + std::string(text)}); }

 private:
  JobOutput* output_ = nullptr;
  std::string input_;
};

// The job's own log file stays closed: the writer appends the recorded lines
// to the log file in input order instead.
class ClosedLineSink : public LineSink {
 public:
  bool Open() override { return false; }
  void WriteLine(std::string_view) override {}
  void Close() override {}
};

}  // namespace orvanex
