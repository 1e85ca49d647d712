// End-to-end: smf2velm convert and check as separate processes, on copies of
// the example songs in a scratch folder, with relative paths so that the
// log lines are the same wherever the test runs.
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "CliTestSupport.h"
#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::Lines;
using test::LogLines;
using test::ReadFile;
using test::TempFolder;

class ConvertTest : public testing::Test {
 protected:
  // An empty defaults file: every song starts from empty texts.
  void SetUp() override { test::WriteFile(dir / "none.dat", ""); }
  void CopyExamples(const std::string& folder) {
    std::filesystem::create_directories(dir / folder);
    for (const char* name : {"evening_song.mid", "phrases.mid", "scale.mid"})
      std::filesystem::copy_file(test::SourceDir() + "/examples/" + name, dir / (folder + "/" + name));
  }
  test::ProgramResult Run(std::vector<std::string> args) { return test::RunSmf2Velm(args, dir.Path(), dir.Path()); }
  std::string SongInfo() const { return test::SourceDir() + "/examples/songinfo.dat"; }

  TempFolder dir;
};

// The sizes are those of this build's output for the examples (MIDI sizes
// are the files' lengths); the order, texts and line ends are the job's.
const std::vector<std::string> kExampleLog = {
    "IN:\tsongs/evening_song.mid\tSMF size = 339[byte]",
    "WARNING: QB-1 can not play one or more notes in the generated VELM, because of 3 octaves.",
    "  channel 1: 2 of 12 notes lie outside its QB-1 window (C#3 to C6)",
    "OUT:\tsongs/evening_song.vlm\tVELM size = 437[byte]\tQB1 size = 192[byte]",
    "",
    "IN:\tsongs/phrases.mid\tSMF size = 355[byte]",
    "OUT:\tsongs/phrases.vlm\tVELM size = 505[byte]\tQB1 size = 282[byte]",
    "",
    "IN:\tsongs/scale.mid\tSMF size = 171[byte]",
    "OUT:\tsongs/scale.vlm\tVELM size = 295[byte]\tQB1 size = 144[byte]",
    "",
};

TEST_F(ConvertTest, ExamplesGiveTheirLogOnTheConsoleAndInTheLogFile) {
  CopyExamples("songs");
  test::WriteFile(dir / "KqcQB1.log", "earlier\r\n");
  const auto r = Run({"convert", "--log", "KqcQB1.log", "--songinfo", SongInfo(), "songs"});
  EXPECT_EQ(r.status, 0);
  // No terminal, no progress line; the batch's summary.
  EXPECT_EQ(r.err,
            "smf2velm: 3 files: 3 written (0 without notes, 1 with notes left out by the QB-1), 0 refused by the "
            "QB-1 check, 0 failed\n");
  EXPECT_EQ(Lines(r.out), kExampleLog);
  EXPECT_EQ(r.out.find('\r'), std::string::npos);  // the console's lines end in LF
  // Appended, never truncated; the file's lines end in CR LF.
  EXPECT_EQ(ReadFile(dir / "KqcQB1.log"), "earlier\r\n" + test::WithCrLf(r.out));
  EXPECT_EQ(std::filesystem::file_size(dir / "songs/evening_song.vlm"), 437u);
  EXPECT_EQ(std::filesystem::file_size(dir / "songs/scale.vlm"), 295u);
}

TEST_F(ConvertTest, CheckAgreesWithTheLog) {
  CopyExamples("songs");
  const auto r = Run({"convert", "--log", "log", "--songinfo", SongInfo(), "songs"});
  ASSERT_EQ(r.status, 0) << r.err;
  int checked = 0;
  for (const std::string& line : Lines(r.out)) {
    // "OUT:" tab path tab "VELM size = n[byte]" tab "QB1 size = n[byte]"
    if (line.rfind("OUT:\t", 0) != 0) continue;
    const std::size_t pathEnd = line.find('\t', 5);
    const std::string path = line.substr(5, pathEnd - 5);
    const std::string qb1 = line.substr(line.rfind('\t') + 1);
    const auto check = Run({"check", path});
    EXPECT_EQ(check.status, 0) << line;
    EXPECT_NE(check.out.find("\n" + qb1 + "\n"), std::string::npos) << check.out;
    ++checked;
  }
  EXPECT_EQ(checked, 3);
  const auto warned = Run({"check", "songs/evening_song.vlm"});
  EXPECT_EQ(warned.out,
            "FILE: songs/evening_song.vlm\n"
            "Verdict: convertible to the QB-1 format, with remarks\n"
            "Result: 1\n"
            "  1: at least one note lay outside the 3-octave window of its QB-1 channel and was left out\n"
            "QB1 size = 192[byte]\n"
            "Left out: outside the window: 2\n");
}

// Four C major chords on channel 1: the QB-1 channel plays one note at a
// time, so two of each chord give way. No note lies outside the window, so
// the 3-octave warning stays away; the counts by reason come after where its
// channel lines would be, and check gives the same.
TEST_F(ConvertTest, NotesLeftOutForOtherReasonsAreCountedAlikeInTheLogAndByCheck) {
  std::string track;
  for (int i = 0; i < 4; ++i)
    track += std::string("\x00\x90\x3C\x64\x00\x90\x40\x64\x00\x90\x43\x64", 12) +
             std::string("\x83\x60\x80\x3C\x00\x00\x80\x40\x00\x00\x80\x43\x00", 13);
  track += std::string("\x00\xFF\x2F\x00", 4);
  test::WriteFile(dir / "chords.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0", 21) +
                                          static_cast<char>(track.size()) + track);
  const auto r = Run({"convert", "--log", "log", "--songinfo", "none.dat", "chords.mid"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[1],
            "WARNING: QB-1 leaves out notes for reasons other than its 3 octaves: displaced by another note: 8.");
  EXPECT_EQ(lines[2].rfind("OUT:\tchords.vlm\t", 0), 0u);
  const auto text = Run({"check", "chords.vlm"});
  EXPECT_NE(text.out.find("\nLeft out: displaced by another note: 8\n"), std::string::npos) << text.out;
  const auto json = Run({"check", "--json", "chords.vlm"});
  EXPECT_NE(json.out.find(R"("leftOut":{"displaced":8})"), std::string::npos) << json.out;
}

TEST_F(ConvertTest, CheckRefusesADamagedFile) {
  CopyExamples("songs");
  ASSERT_EQ(Run({"convert", "--log", "log", "--songinfo", SongInfo(), "songs/scale.mid"}).status, 0);
  std::string bytes = ReadFile(dir / "songs/scale.vlm");
  bytes[100] = static_cast<char>(bytes[100] ^ 0x01);
  test::WriteFile(dir / "bad.vlm", bytes);
  const auto r = Run({"check", "bad.vlm"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.out,
      "FILE: bad.vlm\nVerdict: not convertible to the QB-1 format\nResult: -10\n  -10: the checksum does not match\n");
  const auto missing = Run({"check", "none.vlm"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "smf2velm: cannot read none.vlm: No such file or directory\n");
}

// -j 4 must give the outputs and the log of -j 1, also where two inputs
// write one output ("dup/scale.mid" and "dup/scale.midi", a file named
// twice) and where jobs fail.
TEST_F(ConvertTest, FourWorkersEqualOne) {
  for (const char* run : {"j1", "j4"}) {
    CopyExamples(std::string(run) + "/songs");
    CopyExamples(std::string(run) + "/dup");
    std::filesystem::copy_file(dir / (std::string(run) + "/dup/phrases.mid"),
                               dir / (std::string(run) + "/dup/scale.midi"));
    test::WriteFile(dir / (std::string(run) + "/dup/broken.mid"), "MThd");
  }
  auto runIn = [&](const std::string& run, const std::string& jobs) {
    return test::RunSmf2Velm({"convert", "-j", jobs, "--log", "KqcQB1.log", "--songinfo", SongInfo(), "dup/scale.mid",
                              "songs", "dup/broken.mid", "dup/scale.midi", "dup/evening_song.mid", "dup/./scale.mid",
                              "dup/missing.mid", "dup/phrases.mid"},
                             dir.Path(), dir / run);
  };
  const auto one = runIn("j1", "1");
  const auto four = runIn("j4", "4");
  EXPECT_EQ(one.status, 1);  // broken.mid and missing.mid get no OUT line
  EXPECT_EQ(four.status, 1);
  EXPECT_EQ(four.out, one.out);
  EXPECT_EQ(four.err, one.err);
  EXPECT_EQ(ReadFile(dir / "j4/KqcQB1.log"), ReadFile(dir / "j1/KqcQB1.log"));
  EXPECT_EQ(ReadFile(dir / "j1/KqcQB1.log"), test::WithCrLf(one.out));
  for (const char* file : {"songs/evening_song.vlm", "songs/phrases.vlm", "songs/scale.vlm", "dup/scale.vlm",
                           "dup/evening_song.vlm", "dup/phrases.vlm"}) {
    const std::string a = ReadFile(dir / (std::string("j1/") + file));
    EXPECT_FALSE(a.empty()) << file;
    EXPECT_EQ(ReadFile(dir / (std::string("j4/") + file)), a) << file;
  }
  // The first input to name dup/scale.vlm keeps it: the later ones are refused.
  EXPECT_EQ(ReadFile(dir / "j4/dup/scale.vlm"), ReadFile(dir / "j4/songs/scale.vlm"));
  const std::vector<std::string> lines = Lines(one.out);
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "IN:\tdup/scale.mid\tSMF size = 171[byte]");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Failed to convert dup/broken.mid"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ERROR: Could not read dup/missing.mid"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 10);  // one group per input
  // No temporary file is left beside the outputs.
  for (const auto& entry : std::filesystem::directory_iterator(dir / "j4/dup")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.ends_with(".mid") || name.ends_with(".midi") || name.ends_with(".vlm")) << name;
  }
}

TEST_F(ConvertTest, OptionsReachTheFile) {
  CopyExamples("songs");
  const auto r =
      Run({"convert", "--log", "log", "--songinfo", "none.dat", "--channels", "2", "--title",
           "\xE5\xA4\x95\xE3\x81\xB9", "--copy-status", "no-save", "--vendor", "A,B\\C", "songs/evening_song.mid"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // Only MIDI channel 2 (the bass, keys 43 and 48) is kept: no warning.
  EXPECT_EQ(Lines(r.out)[1].rfind("OUT:\t", 0), 0u) << r.out;
  const std::string bytes = ReadFile(dir / "songs/evening_song.vlm");
  // CNTI payload: class, type, code, copy status 03, copy count, then the
  // fields; the title 夕べ in CP932 is 97 5B 82 D7.
  const std::string contents = bytes.substr(16, 5);
  EXPECT_EQ(contents, std::string("\x00\x00\x00\x03\x00", 5));
  EXPECT_NE(bytes.find("ST:\x97\x5B\x82\xD7,"), std::string::npos);
  EXPECT_NE(bytes.find("VN:A\\,B\\\\C,"), std::string::npos);
  // The copyright of the MIDI file, escaped on the way like a typed text.
  EXPECT_NE(bytes.find("CR:(C) 2024 Orvanex\\, Examples,"), std::string::npos);
  const auto inspect = Run({"inspect", "songs/evening_song.vlm"});
  EXPECT_EQ(inspect.status, 0);
  EXPECT_NE(inspect.out.find("  ST Title: \xE5\xA4\x95\xE3\x81\xB9\n"), std::string::npos);
  EXPECT_NE(inspect.out.find("  VN Vendor: A,B\\C\n"), std::string::npos);
  EXPECT_NE(inspect.out.find("note G2 (key 43)"), std::string::npos);
  EXPECT_EQ(inspect.out.find("note G4"), std::string::npos);
}

TEST_F(ConvertTest, TooLongOutputPathShowsTheMessageOnStandardError) {
  // 200 + 1 + 56 = 257 characters without a dot: the output needs 261.
  const std::string input = std::string(200, 'd') + "/" + std::string(56, 's');
  std::filesystem::create_directories(dir / std::string(200, 'd'));
  std::filesystem::copy_file(test::SourceDir() + "/examples/scale.mid", dir / input);
  const auto r = Run({"convert", "--log", "log", "--songinfo", "none.dat", input});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"IN:\t" + input + "\tSMF size = 171[byte]", ""}));
  EXPECT_EQ(r.err, "smf2velm: " + input + ": Too long file path\n");
}

// A folder that yields no MIDI file is said, and fails the run; the other
// inputs are still converted.
TEST_F(ConvertTest, AFolderWithoutMidiFilesIsSaidAndFails) {
  std::filesystem::create_directories(dir / "empty");
  std::filesystem::create_directories(dir / "top/sub");
  test::WriteFile(dir / "top/notes.txt", "text");
  CopyExamples("top/sub");
  const auto r = Run({"convert", "-v", "--log", "log", "--songinfo", "none.dat", "empty", "top"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "smf2velm: no MIDI files in empty\nsmf2velm: no MIDI files in top (subfolders need -r)\n");
  const auto walked = Run({"convert", "-r", "-q", "--log", "log", "--songinfo", "none.dat", "top", "empty"});
  EXPECT_EQ(walked.status, 1);
  EXPECT_EQ(walked.err.rfind("smf2velm: no MIDI files in empty\n", 0), 0u) << walked.err;
  EXPECT_TRUE(test::Exists(dir / "top/sub/scale.vlm"));
}

// Each failing input gets the job's own log line on standard output and one
// reason, naming the file, on standard error.
TEST_F(ConvertTest, EveryFailureSaysWhyOnStandardError) {
  struct Case {
    const char* input;
    const char* logLine;
    const char* reason;  // after "smf2velm: "
  };
  CopyExamples("songs");
  std::string truncated = ReadFile(dir / "songs/scale.mid");
  truncated.resize(truncated.size() - 20);  // one track: its length at byte 18 claims 149 bytes
  test::WriteFile(dir / "bad/truncated.mid", truncated);
  test::WriteFile(dir / "bad/text.mid", "this is not a MIDI file\n");
  test::WriteFile(dir / "bad/binary.mid", std::string(20, '\x01'));
  test::WriteFile(dir / "bad/riff.mid", std::string("RIFF\x10\0\0\0RMIDdata", 16));
  ASSERT_EQ(::mkfifo((dir / "bad/fifo.mid").c_str(), 0666), 0);
  std::filesystem::create_directories(dir / "bad/scale.vlm");  // the output's name is taken by a folder
  std::filesystem::copy_file(dir / "songs/scale.mid", dir / "bad/scale.mid");
  const Case cases[] = {
      {"bad/text.mid", "Failed to convert bad/text.mid", "bad/text.mid: a text file; convert reads MIDI files"},
      {"bad/binary.mid", "Failed to convert bad/binary.mid",
       "bad/binary.mid: at byte 0: the file does not begin with \"MThd\""},
      {"bad/truncated.mid", "Failed to convert bad/truncated.mid",
       "bad/truncated.mid: at byte 18: track chunk 1 of 1 claims 149 bytes; 129 follow"},
      {"bad/riff.mid", "Failed to convert bad/riff.mid",
       "bad/riff.mid: at byte 0: RIFF MIDI files (RMID) are not supported"},
      {"bad/missing.mid", "ERROR: Could not read bad/missing.mid", "bad/missing.mid: No such file or directory"},
      {"bad/fifo.mid", "ERROR: Could not read bad/fifo.mid", "bad/fifo.mid: Not a regular file"},
      {"bad/scale.mid", "ERROR: Could not save bad/scale.vlm", "bad/scale.vlm: Not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const auto r = Run({"convert", "--log", "log", "--songinfo", "none.dat", c.input});
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], c.logLine);
    EXPECT_EQ(r.err, std::string("smf2velm: ") + c.reason + "\n");
  }
}

TEST_F(ConvertTest, OutputFolderRecreatesTheSubfoldersWithRecursive) {
  CopyExamples("songs");
  CopyExamples("songs/more/deep");
  const auto r = Run({"convert", "-r", "-d", "out/velm", "--log", "log", "--songinfo", SongInfo(), "songs"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* file : {"evening_song.vlm", "phrases.vlm", "scale.vlm", "more/deep/evening_song.vlm",
                           "more/deep/phrases.vlm", "more/deep/scale.vlm"})
    EXPECT_EQ(ReadFile(dir / (std::string("out/velm/") + file)).substr(0, 4), "MMMD") << file;
  EXPECT_FALSE(test::Exists(dir / "songs/scale.vlm"));  // nothing beside the inputs
  EXPECT_NE(r.out.find("OUT:\tout/velm/more/deep/scale.vlm\tVELM size = 295[byte]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("IN:\tsongs/more/deep/scale.mid\t"), std::string::npos);
  // Without -r, a file given itself or a folder's own file lands in DIR by
  // name; a folder's subfolders are not walked.
  const auto flat = Run(
      {"convert", "-d", "flat", "--log", "log", "--songinfo", SongInfo(), "songs/more/deep/scale.mid", "songs/more"});
  ASSERT_EQ(flat.status, 1);
  EXPECT_EQ(flat.err, "smf2velm: no MIDI files in songs/more (subfolders need -r)\n");
  EXPECT_EQ(Lines(flat.out),
            (std::vector<std::string>{"IN:\tsongs/more/deep/scale.mid\tSMF size = 171[byte]",
                                      "OUT:\tflat/scale.vlm\tVELM size = 295[byte]\tQB1 size = 144[byte]", ""}));
  EXPECT_FALSE(test::Exists(dir / "flat/more"));
  // Two inputs of one name meet in DIR: the later one is refused, the
  // earlier one's output kept.
  const auto meet = Run({"convert", "-d", "meet", "--log", "log", "--songinfo", SongInfo(), "songs/scale.mid",
                         "songs/more/deep/scale.mid"});
  EXPECT_EQ(meet.status, 1);
  EXPECT_EQ(Lines(meet.out)[1], "OUT:\tmeet/scale.vlm\tVELM size = 295[byte]\tQB1 size = 144[byte]");
  EXPECT_EQ(meet.err,
            "smf2velm: meet/scale.vlm: The same file as the output of an earlier input\n"
            "smf2velm: 2 files: 1 written (0 without notes, 0 with notes left out by the QB-1), 0 refused by the "
            "QB-1 check, 1 failed\n");
}

// A failure of the file system, not of the command line: its reason, and
// exit status 1.
TEST_F(ConvertTest, OutputFolderThatCannotBeMadeFailsWithItsReason) {
  test::WriteFile(dir / "file", "x");
  const auto r = Run({"convert", "-d", "file/sub", "--log", "log", "--songinfo", "none.dat", "a.mid"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "smf2velm: --output-dir: cannot create file/sub: Not a directory\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(ConvertTest, NoClobberKeepsAnExistingOutputAndLogsSkipped) {
  CopyExamples("songs");
  test::WriteFile(dir / "songs/scale.vlm", "older");
  const auto r =
      Run({"convert", "-n", "--log", "KqcQB1.log", "--songinfo", SongInfo(), "songs/scale.mid", "songs/phrases.mid"});
  EXPECT_EQ(r.status, 0) << r.err;  // a kept output is no failure
  EXPECT_EQ(r.err,
            "smf2velm: 2 files: 1 written (0 without notes, 0 with notes left out by the QB-1), 1 kept by -n, "
            "0 refused by the QB-1 check, 0 failed\n");
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                              "IN:\tsongs/scale.mid\tSMF size = 171[byte]",
                              "SKIPPED:\tsongs/scale.vlm\texists",
                              "",
                              "IN:\tsongs/phrases.mid\tSMF size = 355[byte]",
                              "OUT:\tsongs/phrases.vlm\tVELM size = 505[byte]\tQB1 size = 282[byte]",
                              "",
                          }));
  EXPECT_EQ(ReadFile(dir / "songs/scale.vlm"), "older");
  EXPECT_EQ(ReadFile(dir / "KqcQB1.log"), test::WithCrLf(r.out));
}

TEST_F(ConvertTest, SongInfoThatCannotBeReadFailsWithItsReason) {
  CopyExamples("songs");
  std::filesystem::create_directories(dir / "folder.dat");
  for (const char* file : {"nosuch.dat", "folder.dat"}) {
    SCOPED_TRACE(file);
    const auto r = Run({"convert", "--log", "log", "--songinfo", file, "songs"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(std::string("smf2velm: --songinfo: cannot read ") + file + ": ", 0), 0u) << r.err;
    EXPECT_FALSE(test::Exists(dir / "songs/scale.vlm"));  // nothing was converted
    EXPECT_FALSE(test::Exists(dir / "log"));
  }
}

TEST_F(ConvertTest, QuietLeavesTheLogToTheFile) {
  CopyExamples("songs");
  const auto r = Run({"convert", "-q", "--log", "KqcQB1.log", "--songinfo", SongInfo(), "songs", "songs/missing.mid"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // Reasons and the batch's summary still come.
  EXPECT_EQ(r.err,
            "smf2velm: songs/missing.mid: No such file or directory\n"
            "smf2velm: 4 files: 3 written (0 without notes, 1 with notes left out by the QB-1), 0 refused by the "
            "QB-1 check, 1 failed\n");
  std::vector<std::string> expected = kExampleLog;
  expected.insert(expected.end(), {"ERROR: Could not read songs/missing.mid", ""});
  EXPECT_EQ(LogLines(ReadFile(dir / "KqcQB1.log")), expected);
}

// Per file, the survey's summary (where the notes are, the suggestion and
// what the QB-1 keeps of it) and the channels the conversion kept. In
// phrases.mid channel 2 plays every other note of channel 1 an octave down:
// a doubling, which the suggestion passes over.
TEST_F(ConvertTest, VerboseNamesTheChannelsOfEachFile) {
  CopyExamples("songs");
  const auto r = Run({"convert", "-v", "--channels", "2-3, 9", "--log", "log", "--songinfo", "none.dat",
                      "songs/scale.mid", "songs/phrases.mid"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "smf2velm: songs/scale.mid: notes on channels 1 (15); suggested 1: the QB-1 keeps 15 of 15 VELM notes\n"
            "smf2velm: songs/scale.mid: channels 2, 3, 9\n"
            "smf2velm: songs/phrases.mid: notes on channels 1 (16), 2 (8), 3 (1); suggested 1, 3: the QB-1 keeps "
            "17 of 17 VELM notes\n"
            "smf2velm: songs/phrases.mid: channels 2, 3, 9\n"
            "smf2velm: 2 files: 2 written (1 without notes, 0 with notes left out by the QB-1), 0 refused by the "
            "QB-1 check, 0 failed\n");
}

// A title of 300 bytes: the slot keeps 255, and says so once per file.
TEST_F(ConvertTest, ACutTitleIsNamedWithTheCharactersKept) {
  CopyExamples("songs");
  const auto r = Run({"convert", "--title", std::string(300, 't'), "--artist", std::string(200, ','), "--log", "log",
                      "--songinfo", "none.dat", "songs/scale.mid"});
  EXPECT_EQ(r.status, 0);
  // Escaped, each comma takes two bytes: 127 of the 200 fit.
  EXPECT_EQ(
      r.err,
      "smf2velm: songs/scale.mid: Title: only the first 255 of 300 characters fit in the file; the rest is cut.\n"
      "smf2velm: songs/scale.mid: Artist: only the first 127 of 200 characters fit in the file; the rest is cut.\n");
  EXPECT_NE(ReadFile(dir / "songs/scale.vlm").find("ST:" + std::string(255, 't') + ","), std::string::npos);
}

// A name with control characters cannot forge a block of the log or of
// standard output: they are written escaped (CR LF as \r\n, ESC as \x1b).
TEST_F(ConvertTest, ControlCharactersInANameAreEscapedInTheLog) {
  const std::string name = "a\r\nOUT:\tforged.vlm\x1b.mid";
  std::filesystem::copy_file(test::SourceDir() + "/examples/scale.mid", dir / name);
  const auto r = Run({"convert", "--log", "log.txt", "--songinfo", "none.dat", name});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> expected = {
      "IN:\ta\\r\\nOUT:\\tforged.vlm\\x1b.mid\tSMF size = 171[byte]",
      "OUT:\ta\\r\\nOUT:\\tforged.vlm\\x1b.vlm\tVELM size = 239[byte]\tQB1 size = 144[byte]", ""};
  EXPECT_EQ(LogLines(ReadFile(dir / "log.txt")), expected);
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find("\nOUT:\tforged"), std::string::npos);
}

// Song texts of the MIDI file in Latin-1: the title's lone lead byte is
// dropped and both texts are named on standard output and in the log; a
// title given with --title replaces the file's and is not named.
TEST_F(ConvertTest, SongTextsOfTheFileThatAreNotCp932AreNamed) {
  using test::SmfBuilder;
  using test::TrackBuilder;
  TrackBuilder track;
  track.Delta(0).Meta(0x01, std::string_view("Tvnq\x01JP:Caf\xE9"));
  track.Delta(0).Meta(0x02, std::string_view("\xA9 1995"));
  track.Delta(0).NoteOn(0, 60, 100).Delta(480).NoteOff(0, 60).Delta(0).EndOfTrack();
  const test::Bytes smf = SmfBuilder(0, 480).Track(track).Build();
  test::WriteFile(dir / "latin1.mid", std::string(smf.begin(), smf.end()));
  const std::string title =
      "WARNING: Title from the MIDI file ends in a lone CP932 lead byte (0xE9), which is dropped: \"Caf\"";
  const std::string copyright =
      "WARNING: Copyright(c) from the MIDI file is not all CP932 text (0xA9 at byte 1 reads as a lone half-width "
      "katakana); its bytes are kept: \"\\xA9 1995\"";

  const auto r = Run({"convert", "--log", "log", "--songinfo", "none.dat", "latin1.mid"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[1], title);
  EXPECT_EQ(lines[2], copyright);
  EXPECT_EQ(LogLines(ReadFile(dir / "log")), lines);
  EXPECT_NE(ReadFile(dir / "latin1.vlm").find("ST:Caf,CR:\xA9 1995,A0:R512"), std::string::npos);

  const auto typed = Run({"convert", "--log", "log2", "--songinfo", "none.dat", "--title", "Cafe", "latin1.mid"});
  ASSERT_EQ(typed.status, 0) << typed.err;
  const std::vector<std::string> typedLines = Lines(typed.out);
  ASSERT_GE(typedLines.size(), 3u) << typed.out;
  EXPECT_EQ(typedLines[1], copyright);
  EXPECT_EQ(typedLines[2].rfind("OUT:\t", 0), 0u) << typed.out;
}

}  // namespace
}  // namespace orvanex
