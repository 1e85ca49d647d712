#pragma once

#include <string>
#include <string_view>

#include "base/ShownText.h"
#include "cli/BatchRunner.h"
#include "job/LineSink.h"
#include "job/LogPane.h"
#include "job/MessageBox.h"
#include "job/ReasonSink.h"

namespace orvanex {

// The log pane, message box and reason sink of one worker: all record into
// the output of the job in progress, which the in-order writer later puts on
// standard output (log lines), standard error (messages and reasons) and
// into the log file.
//
// A message box or a remark (a text cut to fit its slot, the channels kept)
// is about the input in progress and is shown as "INPUT: text"; a reason
// names its own subject.
class JobRecorder : public LogPane, public MessageBox, public ReasonSink {
 public:
  // A job has a handful of lines: room for them at once.
  void Begin(JobOutput& output, std::string input) {
    output_ = &output;
    input_ = std::move(input);
    output.entries.reserve(kUsualEntries);
  }
  [[nodiscard]] JobOutput& Output() const { return *output_; }
  void AppendLine(std::string_view text) override { output_->entries.push_back({false, std::string(text)}); }
  void ShowMessage(std::string_view, std::string_view text) override { Remark(text); }
  void Remark(std::string_view text) {
    output_->entries.push_back({true, ShownText(input_) + ": " + std::string(text)});
  }
  void Explain(std::string_view subject, std::string_view reason) override {
    output_->entries.push_back({false, std::string(subject) + ": " + std::string(reason), true});
  }

 private:
  static constexpr std::size_t kUsualEntries = 6;  // IN, warning, OUT, "", and room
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
