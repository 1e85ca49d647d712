// End-to-end: smf2velm convert and check as separate processes, on copies of
// the example songs in a scratch folder, with relative paths so that the
// log lines are the same wherever the test runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliTestSupport.h"

namespace orvanex {
namespace {

using test::LogLines;
using test::ReadFile;
using test::TempFolder;

class ConvertTest : public testing::Test {
 protected:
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
  EXPECT_EQ(LogLines(r.out), kExampleLog);
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_EQ(ReadFile(dir / "KqcQB1.log"), "earlier\r\n" + r.out);  // appended, never truncated
  EXPECT_EQ(std::filesystem::file_size(dir / "songs/evening_song.vlm"), 437u);
  EXPECT_EQ(std::filesystem::file_size(dir / "songs/scale.vlm"), 295u);
}

TEST_F(ConvertTest, CheckAgreesWithTheLog) {
  CopyExamples("songs");
  const auto r = Run({"convert", "--log", "log", "--songinfo", SongInfo(), "songs"});
  ASSERT_EQ(r.status, 0) << r.err;
  int checked = 0;
  for (const std::string& line : LogLines(r.out)) {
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
            "QB1 size = 192[byte]\n");
}

TEST_F(ConvertTest, CheckRefusesADamagedFile) {
  CopyExamples("songs");
  ASSERT_EQ(Run({"convert", "--log", "log", "--songinfo", SongInfo(), "songs/scale.mid"}).status, 0);
  std::string bytes = ReadFile(dir / "songs/scale.vlm");
  bytes[100] = static_cast<char>(bytes[100] ^ 0x01);
  test::WriteFile(dir / "bad.vlm", bytes);
  const auto r = Run({"check", "bad.vlm"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "FILE: bad.vlm\nVerdict: not convertible to the QB-1 format\nResult: -10\n  -10: the checksum does not match\n");
  const auto missing = Run({"check", "none.vlm"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "smf2velm: cannot read none.vlm\n");
}

// -j 4 must give the outputs and the log of -j 1, also where two inputs
// write one output ("dup/scale.mid" and "dup/scale.midi", a file named
// twice) and where jobs fail.
TEST_F(ConvertTest, FourWorkersEqualOne) {
  for (const char* run : {"j1", "j4"}) {
    CopyExamples(std::string(run) + "/songs");
    CopyExamples(std::string(run) + "/dup");
    std::filesystem::copy_file(dir / (std::string(run) + "/dup/phrases.mid"), dir / (std::string(run) + "/dup/scale.midi"));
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
  EXPECT_EQ(ReadFile(dir / "j1/KqcQB1.log"), one.out);
  for (const char* file : {"songs/evening_song.vlm", "songs/phrases.vlm", "songs/scale.vlm", "dup/scale.vlm",
                           "dup/evening_song.vlm", "dup/phrases.vlm"}) {
    const std::string a = ReadFile(dir / (std::string("j1/") + file));
    EXPECT_FALSE(a.empty()) << file;
    EXPECT_EQ(ReadFile(dir / (std::string("j4/") + file)), a) << file;
  }
  // The first input to name dup/scale.vlm keeps it: the later ones are refused.
  EXPECT_EQ(ReadFile(dir / "j4/dup/scale.vlm"), ReadFile(dir / "j4/songs/scale.vlm"));
  const std::vector<std::string> lines = LogLines(one.out);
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
  const auto r = Run({"convert", "--log", "log", "--songinfo", "none.dat", "--channels", "2", "--title",
                      "\xE5\xA4\x95\xE3\x81\xB9", "--copy-status", "no-save", "--vendor", "A,B\\C",
                      "songs/evening_song.mid"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // Only MIDI channel 2 (the bass, keys 43 and 48) is kept: no warning.
  EXPECT_EQ(LogLines(r.out)[1].rfind("OUT:\t", 0), 0u) << r.out;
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
  EXPECT_EQ(LogLines(r.out), (std::vector<std::string>{"IN:\t" + input + "\tSMF size = 171[byte]", ""}));
  EXPECT_EQ(r.err, "QB1 SMF to VELM converter: Too long file path\n");
}

TEST_F(ConvertTest, EmptyFolderConvertsNothing) {
  std::filesystem::create_directories(dir / "empty");
  const auto r = Run({"convert", "--log", "log", "--songinfo", "none.dat", "empty"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace orvanex
