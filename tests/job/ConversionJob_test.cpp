/*
 * Runs ConversionJob on real files in a scratch folder, with fakes for the converter, the QB-1
 * check, the message box and the reasons, and a file system that can be told to fail. A job reads
 * the input, converts it in memory, lets the check judge the result and then saves it. The same
 * lines go to the pane and the log file, while reasons go only to their own sink. The recorders
 * gather over all jobs of one test, so a test with several jobs clears them or counts on from the
 * earlier lines.
 */
#include "job/ConversionJob.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "job/ConversionLog.h"
#include "job/ProgramDirectory.h"
#include "process/StopRequest.h"
#include "tests/job/RecordingPane.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempDir.h"

namespace orvanex {
namespace {

using test::FaultyFileSystem;
using test::ReadBytes;
using test::RecordingPane;
using test::TempDir;
using test::WriteBytes;

using Lines = std::vector<std::string>;

// The converter as the job sees it: records what it was given and answers
// as told.
struct FakeConverter : ConverterContract {
  // kBuild writes output and returns 0, kReturn gives result without output, and the other two
  // throw.
  enum class Answer { kBuild, kReturn, kThrowInt, kThrowBadAlloc };
  int thrownCode = 0;
  std::string reason;  // what FailureReason says
  Answer answer = Answer::kBuild;
  int result = 0;
  // Its 14 characters are the \"VELM size = 14\" in the expected OUT lines.
  std::string output = "MMMD-generated";
  int calls = 0;
  std::string sourceName;
  std::string input;  // the bytes within the input buffer's Size
  bool zeroAfterInput = false;

  void SetSourceName(const std::string& path) override { sourceName = path; }
  int ConvertSmf(ByteBuffer& in, ByteBuffer& out) override {
    // The input is recorded before the answer is chosen, so tests can look at it after an
    // exception too.
    ++calls;
    input.assign(reinterpret_cast<const char*>(in.Data()), static_cast<std::size_t>(in.Size()));
    // Reads the byte just after Size(), so the job has to keep a zero there even for an empty
    // file.
    zeroAfterInput = in.Data() != nullptr && in.Data()[in.Size()] == 0;
    switch (answer) {
      case Answer::kThrowInt: throw thrownCode;
      case Answer::kThrowBadAlloc: throw std::bad_alloc();
      case Answer::kReturn: return result;
      case Answer::kBuild: break;
    }
    out.WriteString(output.c_str());
    return 0;
  }
  [[nodiscard]] std::string FailureReason() const override { return reason; }
};

// The QB-1 check as the job sees it.
struct FakeQbCheck : QbCheckContract {
  // The job gets its checks from a factory and owns them, so what they saw is kept outside, where
  // it outlives them and adds up over several checks.
  struct Record {
    int calls = 0;
    std::string data;
    std::uint32_t capacity = 0;
    std::vector<const std::uint8_t*> areas;  // per call
  };
  // Not owned; it has to live longer than the check.
  Record* record;
  int verdict;
  std::uint32_t size;
  FakeQbCheck(Record* r, int v, std::uint32_t s) : record(r), verdict(v), size(s) {}
  int Convert(const std::uint8_t* data, std::uint32_t length, std::uint8_t* area, std::uint32_t capacity,
              std::uint32_t* written) override {
    ++record->calls;
    record->data.assign(reinterpret_cast<const char*>(data), length);
    record->capacity = capacity;
    record->areas.push_back(area);
    // Writing the very last byte lets a memory checker notice an area smaller than the capacity
    // claimed.
    area[capacity - 1] = 0xAA;  // the whole area is there to write
    // A negative verdict leaves the size unset, so the job must not rely on it then.
    if (verdict >= 0) *written = size;
    return verdict;
  }
};

struct RecordingMessageBox : MessageBox {
  Lines shown;  // caption, then text
  void ShowMessage(std::string_view caption, std::string_view text) override {
    shown.emplace_back(caption);
    shown.emplace_back(text);
  }
};

// Reasons as "subject: reason".
struct RecordingReasons : ReasonSink {
  Lines said;
  void Explain(std::string_view subject, std::string_view reason) override {
    said.push_back(std::string(subject) + ": " + std::string(reason));
  }
};

class ConversionJobTest : public ::testing::Test {
 protected:
  // logFile_ is built from dir_ and system_. Members are initialised in the order of their
  // declaration, so those two must stay declared before it.
  ConversionJobTest() : logFile_(LogFileSink::PathIn(dir_.Path() + "/"), system_) {}
  // A stop request is process-wide; left standing, it would interrupt the saves of later tests.
  ~ConversionJobTest() override { ClearStopRequest(); }

  // Runs one job on `path` with a QB-1 check that answers `verdict`.
  void Run(const std::string& path, int verdict = 0, std::uint32_t qbSize = 42, OutputClaims* claims = nullptr) {
    // A new job for every call: only the fixture's members carry over from one run to the next.
    ConversionJob job(
        converter_, [&] { return std::make_unique<FakeQbCheck>(&qb_, verdict, qbSize); }, pane_, box_, &logFile_,
        system_);
    job.SetReasonSink(&reasons_);
    job.SetOutputClaims(claims);
    job.ConvertFile(path);
  }
  // The same with the output path and no-clobber chosen.
  void RunTo(const std::string& path, const std::optional<std::string>& output, bool noClobber) {
    ConversionJob job(
        converter_, [&] { return std::make_unique<FakeQbCheck>(&qb_, 0, 42); }, pane_, box_, &logFile_, system_);
    job.SetReasonSink(&reasons_);
    job.SetNoClobber(noClobber);
    // Passing std::nullopt here is not the same as the one-argument call in Run, where the job
    // makes the output name from the input's.
    job.ConvertFile(path, output);
  }

  // What the log file holds: every line with CR LF.
  static std::string AsLog(const Lines& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
  }
  std::string LogFile() const { return ReadBytes(dir_ / "KqcQB1.log"); }

  TempDir dir_;
  FaultyFileSystem system_;
  LogFileSink logFile_;
  FakeConverter converter_;
  FakeQbCheck::Record qb_;
  RecordingPane pane_;
  RecordingMessageBox box_;
  RecordingReasons reasons_;
};

TEST_F(ConversionJobTest, ASuccessfulJobLogsInOutAndTheEmptyLine) {
  std::string in = dir_ / "song.mid";
  // The length is given because the text holds zero bytes; built from the literal alone, the
  // string would end after \"MThd\".
  WriteBytes(in, std::string("MThd\0\0", 6));
  Run(in, 0, 42);
  const Lines expected = {
      "IN:\t" + in + "\tSMF size = 6[byte]",
      "OUT:\t" + dir_ / "song.vlm" + "\tVELM size = 14[byte]\tQB1 size = 42[byte]",
      "",
  };
  EXPECT_EQ(pane_.lines, expected);
  EXPECT_EQ(LogFile(), AsLog(expected));
  EXPECT_EQ(ReadBytes(dir_ / "song.vlm"), "MMMD-generated");
  // The converter got the path and exactly the file's bytes, with the zero
  // byte after them; the check got the generated bytes and 65536 bytes.
  EXPECT_EQ(converter_.sourceName, in);
  EXPECT_EQ(converter_.input, std::string("MThd\0\0", 6));
  EXPECT_TRUE(converter_.zeroAfterInput);
  EXPECT_EQ(qb_.data, "MMMD-generated");
  EXPECT_EQ(qb_.capacity, 65536u);
  EXPECT_TRUE(box_.shown.empty());
}

// The QB-1 area of a job object: one allocation for all its jobs. When it
// fails, each job skips the check and logs QB1 size 0; nothing asks again.
int areaAllocations = 0;
// The allocator is passed as a plain function pointer, which can carry no state, so the count is a
// global that each pass resets.
void* CountedMalloc(std::size_t size) {
  ++areaAllocations;
  return std::malloc(size);
}
void* FailingMalloc(std::size_t) {
  ++areaAllocations;
  return nullptr;
}

TEST_F(ConversionJobTest, OneQbAreaServesEveryJobOfAJobObject) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    areaAllocations = 0;
    // Clears the calls and areas recorded in the first pass.
    qb_ = {};
    // One job object for all three files, unlike Run, which makes a new one each time and would
    // get a new area with it.
    ConversionJob job(
        converter_, [&] { return std::make_unique<FakeQbCheck>(&qb_, 0, 42); }, pane_, box_, &logFile_, system_);
    job.SetQbAreaAllocator(fails ? FailingMalloc : CountedMalloc);
    for (const char* name : {"a", "b", "c"}) {
      const std::string in = dir_ / (std::string(name) + ".mid");
      WriteBytes(in, "MThd");
      pane_.lines.clear();
      job.ConvertFile(in);
      const Lines expected = {
          "IN:\t" + in + "\tSMF size = 4[byte]",
          "OUT:\t" + dir_ / (std::string(name) + ".vlm") +
              "\tVELM size = 14[byte]\tQB1 size = " + (fails ? "0" : "42") + "[byte]",
          "",
      };
      EXPECT_EQ(pane_.lines, expected);
      EXPECT_EQ(ReadBytes(dir_ / (std::string(name) + ".vlm")), "MMMD-generated");
    }
    EXPECT_EQ(areaAllocations, 1);
    EXPECT_EQ(qb_.calls, fails ? 0 : 3);
    if (!fails) {
      ASSERT_EQ(qb_.areas.size(), 3u);
      EXPECT_EQ(qb_.areas[1], qb_.areas[0]);
      EXPECT_EQ(qb_.areas[2], qb_.areas[0]);
    }
  }
}

TEST_F(ConversionJobTest, InputThatCannotBeReadGivesOneErrorLine) {
  std::filesystem::create_directory(dir_ / "folder.mid");
  // Opening a fifo to read normally blocks until a writer comes, so a job that treated it like a
  // file would hang here.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.mid").c_str(), 0666), 0);
  for (std::string in : {dir_ / "missing.mid", dir_ / "folder.mid", dir_ / "fifo.mid", dir_ / "no/such/x.mid"}) {
    SCOPED_TRACE(in);
    pane_.lines.clear();
    Run(in);
    EXPECT_EQ(pane_.lines, (Lines{"ERROR: Could not read " + in, ""}));
  }
  EXPECT_EQ(converter_.calls, 0);
  // The converter is not even told the name of a file that could not be read.
  EXPECT_EQ(converter_.sourceName, "");
}

TEST_F(ConversionJobTest, AFailedReadOrSaveSaysWhy) {
  std::filesystem::create_directory(dir_ / "folder.mid");
  ASSERT_EQ(::mkfifo((dir_ / "fifo.mid").c_str(), 0666), 0);
  struct Case {
    std::string input;
    const char* reason;
  };
  // The first two reasons are the system's own error texts; opening a fifo is no error to the
  // system, so the third is the program's wording.
  const Case cases[] = {
      {dir_ / "missing.mid", "No such file or directory"},
      {dir_ / "folder.mid", "Is a directory"},
      {dir_ / "fifo.mid", "Not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    reasons_.said.clear();
    Run(c.input);
    EXPECT_EQ(reasons_.said, Lines{c.input + ": " + c.reason});
  }
  // Too many open files is said as such.
  std::string in = dir_ / "song.mid";
  WriteBytes(in, "MThd");
  reasons_.said.clear();
  pane_.lines.clear();
  // From here every open reports too many open files; it is reset right after the run, because the
  // next one has to read the input again.
  system_.openErrno = EMFILE;
  Run(in);
  system_.openErrno = 0;
  EXPECT_EQ(pane_.lines, (Lines{"ERROR: Could not read " + in, ""}));
  EXPECT_EQ(reasons_.said, Lines{in + ": Too many open files"});

  reasons_.said.clear();
  // The input is still read, so the reason names the output. The fault may stay set, as every test
  // has its own system_.
  system_.fsyncErrno = ENOSPC;
  Run(in);
  EXPECT_EQ(reasons_.said, Lines{dir_ / "song.vlm" + ": No space left on device"});
}

// A failure after the rename (here the folder's sync) is no failed save:
// the OUT line, then the warning that the file may not survive a crash,
// and the reason.
TEST_F(ConversionJobTest, AFailureAfterTheRenameIsReportedAsSuch) {
  const std::string in = dir_ / "song.mid";
  WriteBytes(in, "MThd");
  system_.folderFsyncErrno = EIO;
  Run(in);
  system_.folderFsyncErrno = 0;
  const std::string out = dir_ / "song.vlm";
  // IN, OUT, the warning and the empty line.
  ASSERT_EQ(pane_.lines.size(), 4u);
  // rfind with position 0 tests only the start of the line, so the sizes that follow do not
  // matter.
  EXPECT_EQ(pane_.lines[1].rfind("OUT:\t" + out + "\t", 0), 0u) << pane_.lines[1];
  EXPECT_EQ(pane_.lines[2], "WARNING: " + out + " is in place, but may not survive a crash.");
  EXPECT_EQ(reasons_.said, Lines{out + ": Input/output error"});
  EXPECT_TRUE(std::filesystem::exists(out));
}

TEST_F(ConversionJobTest, TheInputIsNeverItsOwnOutput) {
  // A MIDI file named .vlm, and an output hard-linked to its input.
  const std::string midi = "MThd-as-read";
  WriteBytes(dir_ / "song.vlm", midi);
  WriteBytes(dir_ / "other.mid", midi);
  // Two names for one file: comparing paths would not find it, only the identity of the files
  // does.
  ASSERT_EQ(::link((dir_ / "other.mid").c_str(), (dir_ / "other.vlm").c_str()), 0);
  for (const char* name : {"song.vlm", "other.mid"}) {
    SCOPED_TRACE(name);
    pane_.lines.clear();
    reasons_.said.clear();
    const std::string in = dir_ / name;
    // The part before the dot with .vlm added: song.vlm gives its own name again, other.mid gives
    // other.vlm, the hard link to it.
    const std::string out = dir_ / (std::string(name).substr(0, std::string(name).find('.')) + ".vlm");
    Run(in);
    ASSERT_EQ(pane_.lines.size(), 3u);
    EXPECT_EQ(pane_.lines[1], "ERROR: Could not save " + out);
    EXPECT_EQ(reasons_.said, Lines{out + ": The output is the input file"});
    EXPECT_EQ(ReadBytes(in), midi);
  }
}

TEST_F(ConversionJobTest, WithClaimsALaterJobCannotReplaceAnEarlierOutput) {
  WriteBytes(dir_ / "song.mid", "first");
  // Differs from the first input only in case, so both lead to the output song.vlm. This needs a
  // file system that tells the two names apart.
  WriteBytes(dir_ / "song.MID", "second");
  WriteBytes(dir_ / "a.vlm", "old");
  // b.mid gets the output b.vlm, which is a link to the output of a.mid; the claim has to be found
  // through the link.
  std::filesystem::create_symlink("a.vlm", dir_ / "b.vlm");
  WriteBytes(dir_ / "a.mid", "third");
  WriteBytes(dir_ / "b.mid", "fourth");
  // One object for the next four jobs, each of which adds its output to it.
  OutputClaims claims;
  converter_.output = "from song.mid";
  Run(dir_ / "song.mid", 0, 42, &claims);
  converter_.output = "from song.MID";
  Run(dir_ / "song.MID", 0, 42, &claims);
  converter_.output = "from a.mid";
  Run(dir_ / "a.mid", 0, 42, &claims);
  converter_.output = "from b.mid";
  Run(dir_ / "b.mid", 0, 42, &claims);
  EXPECT_EQ(ReadBytes(dir_ / "song.vlm"), "from song.mid");
  EXPECT_EQ(ReadBytes(dir_ / "a.vlm"), "from a.mid");
  EXPECT_EQ(reasons_.said, (Lines{dir_ / "song.vlm" + ": The same file as the output of an earlier input",
                                  dir_ / "b.vlm" + ": The same file as the output of an earlier input"}));
  EXPECT_EQ(pane_.lines[4], "ERROR: Could not save " + dir_ / "song.vlm");

  // Without claims (the desktop program), the later file wins.
  reasons_.said.clear();
  Run(dir_ / "song.MID");
  // The converter still gives the text set last, hence \"from b.mid\" although the input is
  // song.MID.
  EXPECT_EQ(ReadBytes(dir_ / "song.vlm"), "from b.mid");
  EXPECT_TRUE(reasons_.said.empty());
}

TEST_F(ConversionJobTest, AStopRequestUndoesTheSave) {
  std::string in = dir_ / "song.mid";
  WriteBytes(in, "MThd");
  WriteBytes(dir_ / "song.vlm", "previous output");
  // The request comes while the converter runs (a signal in mid-job).
  struct StoppingConverter : FakeConverter {
    int ConvertSmf(ByteBuffer& in, ByteBuffer& out) override {
      // The conversion itself still finishes and the IN line is logged; the request takes effect
      // at the save.
      RequestStop(SIGTERM);
      return FakeConverter::ConvertSmf(in, out);
    }
  } stopping;
  // No factory for a check: the job then goes from the conversion straight to the save.
  ConversionJob job(stopping, nullptr, pane_, box_, &logFile_, system_);
  job.SetReasonSink(&reasons_);
  job.ConvertFile(in);
  const Lines expected = {"IN:	" + in + "	SMF size = 4[byte]", "ERROR: Could not save " + dir_ / "song.vlm", ""};
  EXPECT_EQ(pane_.lines, expected);
  EXPECT_EQ(reasons_.said, Lines{dir_ / "song.vlm" + ": Interrupted"});
  EXPECT_EQ(ReadBytes(dir_ / "song.vlm"), "previous output");
  EXPECT_EQ(LogFile(), AsLog(expected));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.Path())) ++entries;
  // A temporary file left behind by the undone save would make it four.
  EXPECT_EQ(entries, 3u);  // song.mid, song.vlm, the log
}

TEST_F(ConversionJobTest, ZeroLengthInputReachesTheConverter) {
  std::string in = dir_ / "empty.mid";
  WriteBytes(in, "");
  converter_.answer = FakeConverter::Answer::kThrowInt;  // as the SMF reader does
  Run(in);
  EXPECT_EQ(converter_.calls, 1);
  EXPECT_EQ(converter_.input, "");
  // The flag also needs Data() not to be null, so an empty file must still come with a real
  // buffer.
  EXPECT_TRUE(converter_.zeroAfterInput);
  // There is no IN line: it is logged only after the converter has returned 0, so a failed
  // conversion leaves just these two lines.
  EXPECT_EQ(pane_.lines, (Lines{"Failed to convert " + in, ""}));
}

TEST_F(ConversionJobTest, EveryExceptionIsAFailedConversion) {
  std::string in = dir_ / "bad.mid";
  WriteBytes(in, "garbage");
  for (auto answer : {FakeConverter::Answer::kThrowInt, FakeConverter::Answer::kThrowBadAlloc}) {
    pane_.lines.clear();
    converter_.answer = answer;
    Run(in);
    EXPECT_EQ(pane_.lines, (Lines{"Failed to convert " + in, ""}));
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "bad.vlm"));
  // Without generated data there is nothing to check.
  EXPECT_EQ(qb_.calls, 0);
}

TEST_F(ConversionJobTest, ANonzeroResultGivesExactlyTwoLines) {
  std::string in = dir_ / "song.mid";
  WriteBytes(in, "MThd");
  converter_.answer = FakeConverter::Answer::kReturn;
  // Both results give the same log lines; they differ only in the reason, which the reason tests
  // below look at.
  for (int result : {1, -100}) {
    SCOPED_TRACE(result);
    pane_.lines.clear();
    converter_.result = result;
    Run(in);
    EXPECT_EQ(pane_.lines, (Lines{"Canceled to convert " + in, ""}));
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "song.vlm"));
}

TEST_F(ConversionJobTest, ANegativeQbVerdictWritesNoFile) {
  std::string in = dir_ / "song.mid";
  WriteBytes(in, "MThd");
  Run(in, -3);
  // The conversion succeeded, so the IN line is there. The quote mark at the end of the error
  // belongs to the log text and is compared as it stands.
  const Lines expected = {
      "IN:\t" + in + "\tSMF size = 4[byte]",
      "ERROR: The generated VELM is not converted to the QB-1 format.\"",
      "",
  };
  EXPECT_EQ(pane_.lines, expected);
  EXPECT_EQ(LogFile(), AsLog(expected));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "song.vlm"));
}

TEST_F(ConversionJobTest, APositiveQbVerdictWarnsAndWrites) {
  std::string in = dir_ / "song.mid";
  WriteBytes(in, "MThd");
  // A positive verdict is only a warning: its line comes between IN and OUT, the file is saved and
  // the size from the check is logged.
  Run(in, 1, 7);
  const Lines expected = {
      "IN:\t" + in + "\tSMF size = 4[byte]",
      "WARNING: QB-1 can not play one or more notes in the generated VELM, because of 3 octaves.",
      "OUT:\t" + dir_ / "song.vlm" + "\tVELM size = 14[byte]\tQB1 size = 7[byte]",
      "",
  };
  EXPECT_EQ(pane_.lines, expected);
  EXPECT_EQ(ReadBytes(dir_ / "song.vlm"), "MMMD-generated");
}

TEST_F(ConversionJobTest, AnExistingLogKeepsItsContent) {
  WriteBytes(dir_ / "KqcQB1.log", "earlier job\r\n\r\n");
  std::string in = dir_ / "missing.mid";
  Run(in);
  Run(in);
  // Both jobs add to the end; nothing of the earlier content is cut off or replaced.
  EXPECT_EQ(LogFile(),
            "earlier job\r\n\r\n" + AsLog({"ERROR: Could not read " + in, "", "ERROR: Could not read " + in, ""}));
}

TEST_F(ConversionJobTest, AnExistingOutputIsOverwritten) {
  std::string in = dir_ / "song.mid";
  WriteBytes(in, "MThd");
  // Longer than the 14 new bytes, so writing over it without cutting it off would leave its tail
  // in the file.
  WriteBytes(dir_ / "song.vlm", "an older and much longer output file");
  Run(in);
  EXPECT_EQ(ReadBytes(dir_ / "song.vlm"), "MMMD-generated");
  EXPECT_EQ(pane_.lines.size(), 3u);
}

TEST_F(ConversionJobTest, AFailedSaveKeepsTheExistingOutput) {
  std::string in = dir_ / "song.mid";
  WriteBytes(in, "MThd");
  WriteBytes(dir_ / "song.vlm", "previous output");
  // The sync fails on the new data before the rename, while the old file still stands under its
  // name.
  system_.fsyncErrno = EIO;
  Run(in);
  const Lines expected = {"IN:\t" + in + "\tSMF size = 4[byte]", "ERROR: Could not save " + dir_ / "song.vlm", ""};
  EXPECT_EQ(pane_.lines, expected);
  EXPECT_EQ(ReadBytes(dir_ / "song.vlm"), "previous output");
}

TEST_F(ConversionJobTest, AFifoAsOutputIsNotTouched) {
  std::string in = dir_ / "song.mid";
  WriteBytes(in, "MThd");
  ASSERT_EQ(::mkfifo((dir_ / "song.vlm").c_str(), 0666), 0);
  Run(in);
  EXPECT_EQ(pane_.lines[1], "ERROR: Could not save " + dir_ / "song.vlm");
  struct stat info {};
  ASSERT_EQ(::lstat((dir_ / "song.vlm").c_str(), &info), 0);
  // The name must still belong to the fifo: neither replaced by a rename nor opened for writing,
  // which would wait for a reader.
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(ConversionJobTest, ATooLongPathShowsTheMessageAfterTheInLine) {
  // A readable input whose path passes 259 bytes.
  std::string folder = dir_ / std::string(200, 'd');
  std::filesystem::create_directory(folder);
  // The parts add up to at least 200 + 80 + 4 bytes plus slashes and the scratch folder, while
  // each name alone stays under the 255 bytes file systems commonly allow.
  std::string in = folder + "/" + std::string(80, 's') + ".mid";
  ASSERT_GT(in.size(), 259u);
  WriteBytes(in, "MThd");
  Run(in);
  // The length matters only once an output is due, so the conversion has run and its IN line
  // stands; no error line follows, just the message box.
  EXPECT_EQ(pane_.lines, (Lines{"IN:\t" + in + "\tSMF size = 4[byte]", ""}));
  EXPECT_EQ(box_.shown, (Lines{"QB1 SMF to VELM converter", "Too long file path"}));
  EXPECT_EQ(qb_.calls, 0);
  std::size_t entries = 0;  // nothing written beside the input
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(ConversionJobTest, AnInputTooLargeForABufferIsAFailedAllocation) {
  std::string in = dir_ / "huge.mid";
  WriteBytes(in, "MThd");
  // A false size for a file of 4 bytes brings on the failure without a huge file on the disk.
  system_.fstatSize = 0x7FFFFFFF;  // 2^31 - 1 bytes
  Run(in);
  // Only the closing empty line: neither an IN nor an ERROR line tells of it.
  EXPECT_EQ(pane_.lines, (Lines{""}));
  EXPECT_EQ(converter_.calls, 0);
}

TEST_F(ConversionJobTest, WithoutALogFileThePaneHasEveryLine) {
  std::string in = dir_ / "song.mid";
  WriteBytes(in, "MThd");
  // The folder does not exist, so the log file cannot be opened there; the job must go on without
  // it.
  LogFileSink nowhere(LogFileSink::PathIn(dir_ / "missing/"), system_);
  ConversionJob job(
      converter_, [&] { return std::make_unique<FakeQbCheck>(&qb_, 0, 1); }, pane_, box_, &nowhere, system_);
  job.ConvertFile(in);
  EXPECT_EQ(pane_.lines.size(), 3u);
}

TEST_F(ConversionJobTest, TheDefaultLogIsBesideTheProgram) {
  // A global shared with all other tests, so its value is kept and put back.
  std::string saved = ProgramDirectory;
  ProgramDirectory = dir_.Path() + "/";
  {
    // Built without a log sink, the job finds its log through ProgramDirectory, which therefore
    // has to be set first. The block ends the job before the log is read.
    ConversionJob job(converter_, nullptr, pane_, box_);
    job.ConvertFile(dir_ / "missing.mid");
  }
  ProgramDirectory = saved;
  EXPECT_EQ(LogFile(), AsLog({"ERROR: Could not read " + dir_ / "missing.mid", ""}));
}

}  // namespace
}  // namespace orvanex

namespace orvanex {
namespace {

// Every failure is followed by one reason naming its file; the log lines
// stay those of the job.
struct ReasonCase {
  const char* name;
  // Prepares the files and faults for one case; it runs in the test body, on that test's own
  // fixture.
  std::function<void(const TempDir&, FakeConverter&, FaultyFileSystem&)> arrange;
  const char* input;    // below the scratch folder
  const char* logLine;  // the failure's log line, before the path
  const char* about;    // the file the reason names, below the scratch folder
  const char* reason;
};

// Read and conversion failures name the input, save failures the output: s.mid as input gives a
// reason about s.vlm.
const ReasonCase kReasonCases[] = {
    {"missing", [](const TempDir&, FakeConverter&, FaultyFileSystem&) {}, "missing.mid", "ERROR: Could not read ",
     "missing.mid", "No such file or directory"},
    {"folder",
     [](const TempDir& d, FakeConverter&, FaultyFileSystem&) { std::filesystem::create_directory(d / "f.mid"); },
     "f.mid", "ERROR: Could not read ", "f.mid", "Is a directory"},
    {"fifo", [](const TempDir& d, FakeConverter&, FaultyFileSystem&) { ::mkfifo((d / "p.mid").c_str(), 0666); },
     "p.mid", "ERROR: Could not read ", "p.mid", "Not a regular file"},
    {"malformed",
     [](const TempDir& d, FakeConverter& c, FaultyFileSystem&) {
       WriteBytes(d / "s.mid", "text");
       // thrownCode stays 0 here, which is worded as a malformed file; the next case throws the
       // same code, but the converter's own reason takes its place.
       c.answer = FakeConverter::Answer::kThrowInt;
     },
     "s.mid", "Failed to convert ", "s.mid", "the MIDI file is malformed"},
    {"converter_knows",
     [](const TempDir& d, FakeConverter& c, FaultyFileSystem&) {
       WriteBytes(d / "s.mid", "RIFF");
       c.answer = FakeConverter::Answer::kThrowInt;
       c.reason = "RIFF MIDI files are not supported";
     },
     "s.mid", "Failed to convert ", "s.mid", "RIFF MIDI files are not supported"},
    {"read_past_end",
     [](const TempDir& d, FakeConverter& c, FaultyFileSystem&) {
       WriteBytes(d / "s.mid", "MThd");
       c.answer = FakeConverter::Answer::kThrowInt;
       // This code has words of its own, unlike the 0 of the malformed case.
       c.thrownCode = -48;
     },
     "s.mid", "Failed to convert ", "s.mid", "a read went past the end of the data"},
    {"out_of_memory",
     [](const TempDir& d, FakeConverter& c, FaultyFileSystem&) {
       WriteBytes(d / "s.mid", "MThd");
       c.answer = FakeConverter::Answer::kThrowBadAlloc;
     },
     "s.mid", "Failed to convert ", "s.mid", "not enough memory"},
    {"no_events",
     [](const TempDir& d, FakeConverter& c, FaultyFileSystem&) {
       WriteBytes(d / "s.mid", "MThd");
       c.answer = FakeConverter::Answer::kReturn;
       c.result = -100;
     },
     "s.mid", "Canceled to convert ", "s.mid", "no voice library, or no events"},
    {"read_only",
     [](const TempDir& d, FakeConverter&, FaultyFileSystem& fs) {
       WriteBytes(d / "s.mid", "MThd");
       // Fails at the creation of the temporary file, so the output's name is not touched at all.
       fs.makeTempErrno = EROFS;
     },
     "s.mid", "ERROR: Could not save ", "s.vlm", "Read-only file system"},
    {"disk_full",
     [](const TempDir& d, FakeConverter&, FaultyFileSystem& fs) {
       WriteBytes(d / "s.mid", "MThd");
       fs.fsyncErrno = ENOSPC;  // the log's writes still succeed
     },
     "s.mid", "ERROR: Could not save ", "s.vlm", "No space left on device"},
    {"output_is_folder",
     [](const TempDir& d, FakeConverter&, FaultyFileSystem&) {
       WriteBytes(d / "s.mid", "MThd");
       std::filesystem::create_directory(d / "s.vlm");
     },
     "s.mid", "ERROR: Could not save ", "s.vlm", "Not a regular file"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReasonCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class JobReasonTest : public ConversionJobTest, public testing::WithParamInterface<ReasonCase> {};

TEST_P(JobReasonTest, TheFailureLineIsFollowedByItsReason) {
  const ReasonCase& c = GetParam();
  c.arrange(dir_, converter_, system_);
  const std::string in = dir_ / c.input;
  Run(in);
  ASSERT_GE(pane_.lines.size(), 2u);
  // The last line is empty and the failure stands before it. Counting from the end is needed
  // because a failed save has an IN line in front and a failed read has none.
  const std::string failure = pane_.lines[pane_.lines.size() - 2];
  const std::string logLine = c.logLine;
  EXPECT_EQ(failure.substr(0, logLine.size()), logLine);
  // Exactly one reason is allowed, so a second one for the same failure would also fail here.
  EXPECT_EQ(reasons_.said, (Lines{dir_ / c.about + ": " + c.reason}));
  // The log file has the log lines only.
  EXPECT_EQ(LogFile(), AsLog(pane_.lines));
}

// The name becomes part of the test's name, where only letters, digits and underscores are
// allowed; this is why the cases are called converter_knows and the like.
INSTANTIATE_TEST_SUITE_P(Failures, JobReasonTest, testing::ValuesIn(kReasonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConversionJobTest, ASuccessOrTheUsersCancelGivesNoReason) {
  WriteBytes(dir_ / "song.mid", "MThd");
  Run(dir_ / "song.mid");
  EXPECT_EQ(pane_.lines.size(), 3u);
  converter_.answer = FakeConverter::Answer::kReturn;
  converter_.result = 1;
  Run(dir_ / "song.mid");
  // The pane is not cleared in between: three lines of the success and two of the cancel.
  EXPECT_EQ(pane_.lines.size(), 5u);
  EXPECT_TRUE(reasons_.said.empty());
}

TEST_F(ConversionJobTest, TheCallerMayChooseTheOutputPath) {
  WriteBytes(dir_ / "song.mid", "MThd");
  std::filesystem::create_directory(dir_ / "out");
  RunTo(dir_ / "song.mid", dir_ / "out/other.vlm", false);
  EXPECT_EQ(pane_.lines[1], "OUT:\t" + dir_ / "out/other.vlm" + "\tVELM size = 14[byte]\tQB1 size = 42[byte]");
  EXPECT_EQ(ReadBytes(dir_ / "out/other.vlm"), "MMMD-generated");
  // With a path given, the name made from the input must not be written as well.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "song.vlm"));
  // Nothing for the output: the path was too long.
  pane_.lines.clear();
  RunTo(dir_ / "song.mid", std::nullopt, false);
  EXPECT_EQ(pane_.lines, (Lines{"IN:\t" + dir_ / "song.mid" + "\tSMF size = 4[byte]", ""}));
  EXPECT_EQ(box_.shown, (Lines{"QB1 SMF to VELM converter", "Too long file path"}));
}

TEST_F(ConversionJobTest, NoClobberLeavesAnExistingOutputAndSaysSo) {
  WriteBytes(dir_ / "song.mid", "MThd");
  WriteBytes(dir_ / "song.vlm", "kept");
  // exists() follows the link and would answer no, since its target is absent; the name is taken
  // all the same.
  std::filesystem::create_symlink(dir_ / "nowhere", dir_ / "dangling.vlm");
  RunTo(dir_ / "song.mid", dir_ / "song.vlm", true);
  RunTo(dir_ / "song.mid", dir_ / "dangling.vlm", true);  // a name taken by a link counts as taken
  RunTo(dir_ / "song.mid", dir_ / "new.vlm", true);
  const std::string in = "IN:\t" + dir_ / "song.mid" + "\tSMF size = 4[byte]";
  const Lines expected = {in,
                          "SKIPPED:\t" + dir_ / "song.vlm" + "\texists",
                          "",
                          in,
                          "SKIPPED:\t" + dir_ / "dangling.vlm" + "\texists",
                          "",
                          in,
                          "OUT:\t" + dir_ / "new.vlm" + "\tVELM size = 14[byte]\tQB1 size = 42[byte]",
                          ""};
  EXPECT_EQ(pane_.lines, expected);
  EXPECT_EQ(LogFile(), AsLog(expected));
  EXPECT_EQ(ReadBytes(dir_ / "song.vlm"), "kept");
  // Saving through the link would have created its target.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "nowhere"));
  // A skipped file is no failure, so the SKIPPED line is all that is said.
  EXPECT_TRUE(reasons_.said.empty());
}

}  // namespace
}  // namespace orvanex
