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
  // A job has a handful of lines: room for them at once. `input` names the
  // job's input and must stay until the job is over.
  void Begin(JobOutput& output, std::string_view input) {
    output_ = &output;
    input_ = input;
    output.entries.reserve(kUsualEntries);
    output.texts.reserve(kUsualText);
  }
  [[nodiscard]] JobOutput& Output() const { return *output_; }
  void AppendLine(std::string_view text) override { output_->Add({text}); }
  void ShowMessage(std::string_view, std::string_view text) override { Remark(text); }
  void Remark(std::string_view text) { output_->Add({ShownText(input_), ": ", text}, true); }
  void Explain(std::string_view subject, std::string_view reason) override {
    output_->Add({subject, ": ", reason}, false, true);
  }

 private:
  static constexpr std::size_t kUsualEntries = 6;  // IN, warning, OUT, "", and room
  static constexpr std::size_t kUsualText = 512;   // their texts, with room
  JobOutput* output_ = nullptr;
  std::string_view input_;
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
