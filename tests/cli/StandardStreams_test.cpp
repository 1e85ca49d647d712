// "-" as standard input and output, and a standard output that fails: end
// to end, on the example songs.
#include "cli/StandardStreams.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "CliTestSupport.h"

namespace orvanex {
namespace {

using test::ReadFile;

class StandardStreamsTest : public testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir / "none.dat", "");  // no default texts
    for (const char* name : {"evening_song", "scale"})
      std::filesystem::copy_file(test::SourceDir() + "/examples/" + name + ".mid", dir / (std::string(name) + ".mid"));
    ASSERT_EQ(Run({"convert", "-q", "--log", "log", "--songinfo", "none.dat", "evening_song.mid", "scale.mid"}).status,
              0);
  }
  test::ProgramResult Run(const std::vector<std::string>& args, const std::string& in = "/dev/null",
                          const std::string& outTo = "") {
    return test::RunSmf2Velm(args, dir.Path(), dir.Path(), in, outTo);
  }
  std::string Path(const char* name) { return dir / name; }

  test::TempFolder dir;
};

TEST_F(StandardStreamsTest, ConvertFromStandardInputEqualsConvertOfTheFile) {
  const auto piped = Run({"convert", "--log", "log", "--songinfo", "none.dat", "-", "-o", "piped.vlm"},
                         Path("evening_song.mid"));
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(ReadFile(dir / "piped.vlm"), ReadFile(dir / "evening_song.vlm"));
  // The IN line names "-"; the rest is the file's.
  const auto lines = test::Lines(piped.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "IN:\t-\tSMF size = 339[byte]");
  EXPECT_EQ(lines[lines.size() - 2], "OUT:\tpiped.vlm\tVELM size = 381[byte]\tQB1 size = 192[byte]");
  // From a pipe too, with --channels auto, which reads the input twice.
  const auto pipe = test::RunProgram(
      "/bin/sh",
      {"-c", std::string("cat evening_song.mid | '") + SMF2VELM_PATH +
                 "' convert -q --log log --songinfo none.dat --channels auto - -o pipe.vlm"},
      dir.Path(), dir.Path());
  EXPECT_EQ(pipe.status, 0) << pipe.err;
  EXPECT_EQ(ReadFile(dir / "pipe.vlm"), ReadFile(dir / "evening_song.vlm"));  // channels 1 and 2 either way
  const auto empty = Run({"convert", "-q", "--log", "log", "--songinfo", "none.dat", "-", "-o", "empty.vlm"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "smf2velm: -: an empty file; convert reads MIDI files\n");
  // -o names one file's output, in place of beside it.
  const auto named = Run({"convert", "-q", "--log", "log", "--songinfo", "none.dat", "scale.mid", "-o", "x/s.vlm"});
  EXPECT_EQ(named.status, 1);  // the folder x does not exist: the save says why
  EXPECT_EQ(named.err, "smf2velm: x/s.vlm: No such file or directory\n");
  std::filesystem::create_directory(dir / "x");
  EXPECT_EQ(Run({"convert", "-q", "--log", "log", "--songinfo", "none.dat", "scale.mid", "-o", "x/s.vlm"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "x/s.vlm"), ReadFile(dir / "scale.vlm"));
}

TEST_F(StandardStreamsTest, ReadersTakeStandardInput) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"inspect"}, {"inspect", "--json"}, {"check"}, {"check", "--json"}}) {
    SCOPED_TRACE(args.size() > 1 ? args[0] + " --json" : args[0]);
    std::vector<std::string> named = args, piped = args;
    named.push_back("scale.vlm");
    piped.push_back("-");
    const auto fromFile = Run(named), fromInput = Run(piped, Path("scale.vlm"));
    EXPECT_EQ(fromInput.status, fromFile.status);
    std::string expected = fromFile.out;
    for (std::size_t at; (at = expected.find("scale.vlm")) != std::string::npos;) expected.replace(at, 9, "-");
    EXPECT_EQ(fromInput.out, expected);
  }
  const auto survey = Run({"inspect", "-"}, Path("evening_song.mid"));
  EXPECT_EQ(survey.status, 0);
  EXPECT_EQ(survey.out.rfind("-: Standard MIDI File, division 480", 0), 0u) << survey.out;
}

TEST_F(StandardStreamsTest, WritersTakeStandardOutput) {
  ASSERT_EQ(Run({"export", "evening_song.vlm", "-o", "file.mid"}).status, 0);
  const auto exported = Run({"export", "-", "-o", "-"}, Path("evening_song.vlm"));
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, ReadFile(dir / "file.mid"));
  // The line about it goes to standard error, away from the file.
  EXPECT_EQ(exported.err.rfind("smf2velm: -: 18 notes, division ", 0), 0u) << exported.err;

  struct Case {
    const char* format;
    std::size_t same_from;  // bytes before it may differ (FLAC's header, patched at the end of a file)
  };
  for (const Case c : {Case{"png", 0}, Case{"svg", 0}, Case{"flac", 42}}) {
    SCOPED_TRACE(c.format);
    const std::string file = std::string("file.") + c.format;
    ASSERT_EQ(Run({"render", "evening_song.mid", "-o", file}).status, 0);
    const auto piped = Run({"render", "-", "-o", "-", "--format", c.format}, Path("evening_song.mid"));
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    const std::string written = ReadFile(dir / file);
    ASSERT_EQ(piped.out.size(), written.size());
    EXPECT_EQ(piped.out.substr(c.same_from), written.substr(c.same_from));
  }
  // A WAV file's sizes are written last: a pipe cannot take it.
  const auto wav = Run({"render", "evening_song.mid", "-o", "-", "--format", "wav"});
  EXPECT_EQ(wav.status, 2);
  EXPECT_EQ(wav.out, "");
}

TEST_F(StandardStreamsTest, ExportRefusesAnExtensionItDoesNotWrite) {
  for (const char* output : {"out.txt", "out.vlm", "out.mid.png"}) {
    const auto r = Run({"export", "scale.vlm", "-o", output});
    EXPECT_EQ(r.status, 2) << output;
    EXPECT_EQ(r.err, std::string("smf2velm: -o: '") + output +
                         "' does not end in one of .mid, .midi (or is - for standard output)\n"
                         "smf2velm: Run with --help for more information.\n");
    EXPECT_FALSE(test::Exists(dir / output));
  }
  EXPECT_EQ(Run({"export", "scale.vlm", "-o", "OUT.MIDI"}).status, 0);
}

// A standard output that cannot take the text (a full disk, a closed pipe)
// stops every command with the reason and exit status 1.
TEST_F(StandardStreamsTest, AFullStandardOutputStopsEveryCommand) {
  const std::vector<std::vector<std::string>> commands = {
      {"convert", "--log", "log", "--songinfo", "none.dat", "scale.mid"},
      {"convert", "--json", "--log", "log", "--songinfo", "none.dat", "scale.mid"},
      {"inspect", "scale.vlm", "evening_song.vlm"},
      {"inspect", "--json", "scale.mid"},
      {"check", "scale.vlm", "evening_song.vlm"},
      {"check", "--json", "scale.vlm"},
      {"export", "scale.vlm", "-o", "back.mid"},
      {"export", "scale.vlm", "-o", "-"},
      {"render", "scale.mid", "-o", "-", "--format", "png"},
      {"render", "scale.mid", "-o", "-", "--format", "ogg"},
      {"help"},
      {"--version"},
      {"render", "--help"},
  };
  for (const std::vector<std::string>& args : commands) {
    std::string name;
    for (const std::string& a : args) name += a + " ";
    SCOPED_TRACE(name);
    const auto r = Run(args, "/dev/null", "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("smf2velm: cannot write to standard output: No space left on device; stopping\n"),
              std::string::npos)
        << r.err;
  }
}

}  // namespace
}  // namespace orvanex
