// End-to-end: inspect and check over several files, as text and as JSON
// Lines, on the example songs converted in a scratch folder.
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliTestSupport.h"

namespace orvanex {
namespace {

using test::Lines;

// GoogleTest builds a new fixture for each test, so each one gets its own scratch folder with
// freshly converted songs and may add or damage files there without disturbing the others.
class InspectCheckTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"evening_song", "phrases", "scale"})
      std::filesystem::copy_file(test::SourceDir() + "/examples/" + name + ".mid", dir / (std::string(name) + ".mid"));
    // An ASSERT that fails in SetUp keeps the test body from running, so a failed conversion is
    // reported here and not as a string of missing .vlm files.
    ASSERT_EQ(
        Run({"convert", "-q", "--log", "log", "--songinfo", test::SourceDir() + "/examples/songinfo.dat", "."}).status,
        0);
  }
  // The tests pass bare file names and the expected reports repeat them unchanged, so the folder's
  // varying path stays out of the compared text.
  test::ProgramResult Run(std::vector<std::string> args) { return test::RunSmf2Velm(args, dir.Path(), dir.Path()); }

  test::TempFolder dir;
};

TEST_F(InspectCheckTest, InspectJsonGivesOneLinePerFile) {
  const auto r = Run({"inspect", "--json", "evening_song.vlm", "phrases.vlm", "scale.vlm"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  // Fatal, because the loop below indexes three lines.
  ASSERT_EQ(lines.size(), 3u) << r.out;
  const char* files[] = {"evening_song.vlm", "phrases.vlm", "scale.vlm"};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto j = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(j["file"], files[i]);
  }
}

TEST_F(InspectCheckTest, AnyBadFileMakesTheStatusOneAndTheOthersAreStillReported) {
  test::WriteFile(dir / "bad.vlm", "MMMD");
  const auto text = Run({"inspect", "scale.vlm", "missing.vlm", "bad.vlm", "phrases.vlm"});
  EXPECT_EQ(text.status, 1);
  // Compared whole: the four-byte bad.vlm adds nothing to standard error and is reported on
  // standard output instead.
  EXPECT_EQ(text.err, "smf2velm: cannot read missing.vlm: No such file or directory\n");
  // One report per file, each under the line naming it, apart by an empty line.
  EXPECT_EQ(text.out.rfind("FILE: scale.vlm (295 bytes)\n", 0), 0u) << text.out;
  EXPECT_NE(text.out.find("\n\nFILE: bad.vlm (4 bytes)\n"), std::string::npos);
  EXPECT_NE(text.out.find("\n\nFILE: phrases.vlm (505 bytes)\n"), std::string::npos);
  const auto json = Run({"inspect", "--json", "scale.vlm", "missing.vlm"});
  EXPECT_EQ(json.status, 1);
  const std::vector<std::string> lines = Lines(json.out);
  ASSERT_EQ(lines.size(), 2u);
  // With --json the unreadable file takes its own line on standard output, in its place among the
  // arguments.
  EXPECT_EQ(nlohmann::json::parse(lines[1]),
            nlohmann::json::parse(R"({"file":"missing.vlm","error":"No such file or directory"})"));
}

TEST_F(InspectCheckTest, CheckOverSeveralFilesAndAsJson) {
  const auto text = Run({"check", "scale.vlm", "evening_song.vlm"});
  // A song with remarks (result 1) is still convertible, so the exit status stays 0.
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out,
            "FILE: scale.vlm\nVerdict: convertible to the QB-1 format\nResult: 0\n  0: the QB-1 can play the file\n"
            "QB1 size = 144[byte]\n"
            "\n"
            "FILE: evening_song.vlm\nVerdict: convertible to the QB-1 format, with remarks\nResult: 1\n"
            "  1: at least one note lay outside the 3-octave window of its QB-1 channel and was left out\n"
            "QB1 size = 192[byte]\n"
            "Left out: outside the window: 2\n");
  std::string damaged = test::ReadFile(dir / "scale.vlm");
  // XOR with 1 changes the byte whatever its value and keeps the size. Index 100 lies inside the
  // 295 bytes of scale.vlm, and the checksum then no longer matches, which gives result -10 below.
  damaged[100] = static_cast<char>(damaged[100] ^ 0x01);
  test::WriteFile(dir / "bad.vlm", damaged);
  const auto json = Run({"check", "--json", "evening_song.vlm", "bad.vlm"});
  EXPECT_EQ(json.status, 1);
  const std::vector<std::string> lines = Lines(json.out);
  ASSERT_EQ(lines.size(), 2u) << json.out;
  // Parsed objects are compared, so key order and spacing are free, but an extra or missing key
  // fails the test.
  EXPECT_EQ(nlohmann::json::parse(lines[0]), nlohmann::json::parse(R"({"file":"evening_song.vlm",
      "verdict":"convertible to the QB-1 format, with remarks","convertible":true,"result":1,
      "meaning":["1: at least one note lay outside the 3-octave window of its QB-1 channel and was left out"],
      "qb1Size":192,"leftOut":{"outsideWindow":2}})"));
  // Without a conversion, "qb1Size" and "leftOut" are present as null, neither absent nor zero.
  EXPECT_EQ(nlohmann::json::parse(lines[1]), nlohmann::json::parse(R"({"file":"bad.vlm",
      "verdict":"not convertible to the QB-1 format","convertible":false,"result":-10,
      "meaning":["-10: the checksum does not match"],"qb1Size":null,"leftOut":null})"));
}

// A name that is not valid UTF-8 keeps every JSON report valid: the bad
// bytes as \xHH in "file", the lossless hex beside; the files after it are
// still reported. The text report escapes its control characters.
TEST_F(InspectCheckTest, AnyFileNameGivesValidJsonAndEscapedText) {
  // 0xff cannot occur in UTF-8, while 0x1b is a valid control character, so the two bytes take
  // different paths in each report.
  const std::string odd = "b\xff\x1b.vlm";
  std::filesystem::copy_file(dir / "scale.vlm", dir / odd);
  for (const char* command : {"inspect", "check"}) {
    const auto r = Run({command, "--json", odd, "scale.vlm", "missing\xfe.vlm"});
    EXPECT_EQ(r.status, 1) << command;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << command << r.out;
    const auto first = nlohmann::json::parse(lines[0]);
    // After parsing, 0xff has become the four characters \xff, while 0x1b is one real byte again,
    // since JSON has its own escape for it.
    EXPECT_EQ(first["file"], "b\\xff\x1b.vlm");
    // The name's seven bytes in order: 62 is b, then ff and 1b, then 2e766c6d for ".vlm".
    EXPECT_EQ(first["fileBytes"], "62ff1b2e766c6d");
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["file"], "scale.vlm");
    // A valid name gets no hex, so the key's presence marks a name that "file" could not hold
    // exactly.
    EXPECT_FALSE(second.contains("fileBytes"));
    // The hex is also given for a file that does not exist.
    EXPECT_EQ(nlohmann::json::parse(lines[2])["fileBytes"], "6d697373696e67fe2e766c6d");
  }
  const auto text = Run({"inspect", odd});
  // The reverse of the JSON form: 0xff passes through raw and 0x1b is written as four characters.
  EXPECT_EQ(text.out.rfind("FILE: b\xff\\x1b.vlm (295 bytes)\n", 0), 0u) << text.out;
}

}  // namespace
}  // namespace orvanex
