// End-to-end: `smf2velm render` runs smf2velm-render from its own folder;
// the pictures themselves are the painter's tests.
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "tests/support/SmfBuilder.h"

namespace orvanex {
namespace {

using test::Exists;
using test::ReadFile;
using test::TempFolder;

// Each test starts smf2velm as a separate process with render as its first argument, in a
// temporary folder of its own, then checks the exit status, the text on standard error and the
// files left behind. Status 0 means a picture was written, 2 a command line that was refused, and
// 1 a file that could not be read, converted or written, or that was only partly drawn. Pictures
// are recognised by their first bytes; their content is compared only between runs, to show which
// channels were drawn. Tests that need a VELM file first let convert make one in the same folder.
const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

class RenderTest : public testing::Test {
 protected:
  // The list is taken by value, so putting "render" in front leaves the caller's arguments as they
  // were. Relative file names in it are resolved in the test's folder.
  test::ProgramResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), "render");
    return test::RunSmf2Velm(args, dir.Path(), dir.Path());
  }
  std::string Example(const char* name) const { return test::SourceDir() + "/examples/" + name; }
  // A VELM file of the scale example, written by convert.
  std::string ScaleVelm() {
    // The song is copied first because convert writes its output beside its input. copy_file
    // throws when the target exists, so call this once in a test.
    std::filesystem::copy_file(Example("scale.mid"), dir / "scale.mid");
    // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns a string.
    EXPECT_EQ(test::RunSmf2Velm({"convert", "--log", "log.txt", "scale.mid"}, dir.Path(), dir.Path()).status, 0);
    return ReadFile(dir / "scale.vlm");
  }

  TempFolder dir;
};

TEST(RenderProgramTest, ConvertDoesNotLinkCairoButTheRenderProgramDoes) {
  const std::string smf2velm = SMF2VELM_PATH;
  // The render program is looked for in the folder of the smf2velm under test, the same place
  // where smf2velm itself looks.
  const std::string render = std::filesystem::path(smf2velm).parent_path() / "smf2velm-render";
  const std::string converter = test::Ldd(smf2velm);
  ASSERT_NE(converter.find("libc.so"), std::string::npos) << converter;  // ldd worked
  // The bare word also catches libraries that merely have cairo in their name; the check on the
  // render program below asks for libcairo itself.
  EXPECT_EQ(converter.find("cairo"), std::string::npos) << converter;
  EXPECT_NE(test::Ldd(render).find("libcairo"), std::string::npos);
}

// Every kind refuses an output that is its input, by name, hard link or
// symbolic link, before any work; the input keeps its bytes.
TEST_F(RenderTest, NeverWritesOverItsInput) {
  const std::string velm = ScaleVelm();
  for (const char* kind : {".png", ".svg", ".wav"}) {
    const std::string in = std::string("song") + kind, hard = std::string("hard") + kind,
                      link = std::string("link") + kind;
    // The bytes are VELM data whatever the extension says. The name must end in a picture or sound
    // extension, or the output of the same name would be refused as a usage error before the two
    // files are compared.
    test::WriteFile(dir / in, velm);
    std::filesystem::create_hard_link(dir / in, dir / hard);
    // The target is a relative name, which is resolved from the link's own folder, so it reaches
    // the file in dir.
    std::filesystem::create_symlink(in, dir / link);
    for (const std::string& out : {in, hard, link}) {
      const auto r = Run({in, "-o", out});
      EXPECT_EQ(r.status, 1) << out;
      EXPECT_EQ(r.err, "smf2velm: cannot write " + out + ": The output is the input file\n");
      // All three names lead to the same bytes, so a write through any of them would show when the
      // file is read by its first name.
      EXPECT_EQ(ReadFile(dir / in), velm) << out;
    }
  }
}

TEST_F(RenderTest, AMidiFileAndAVelmFileBecomePictures) {
  struct Case {
    std::vector<std::string> args;
    std::string output, starts;
  };
  // The call is needed for scale.vlm, which it leaves in the folder for the third case; the
  // returned text only proves that convert wrote something.
  const std::string velm = ScaleVelm();
  ASSERT_FALSE(velm.empty());
  // The cases cover both kinds of input and three picture formats. "evening.SVG" shows that the
  // extension is matched without regard to case while the file keeps the name as typed.
  const Case cases[] = {
      {{Example("evening_song.mid"), "-o", "evening.png"}, "evening.png", kPngSignature},
      {{Example("evening_song.mid"), "--channels", "1,2", "-o", "evening.SVG", "--width", "800"},
       "evening.SVG",
       "<?xml"},
      {{"scale.vlm", "-o", "scale.pdf"}, "scale.pdf", "%PDF-"},
      {{Example("evening_song.mid"), "--arrange", "-o", "arranged.svg"}, "arranged.svg", "<?xml"},
      {{Example("evening_song.mid"), "--arrange", "--channels", "1", "-o", "melody.png"}, "melody.png", kPngSignature},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const auto r = Run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // substr stops at the end of a short file, so a truncated or empty picture fails the
    // comparison instead of throwing.
    EXPECT_EQ(ReadFile(dir / c.output).substr(0, c.starts.size()), c.starts);
  }
}

TEST_F(RenderTest, UsageErrorsWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string song = Example("scale.mid");
  // Each message is the expected start of standard error, not all of it. "--channels: " therefore
  // leaves the reason open, and 17 is refused because MIDI channels end at 16.
  const Case cases[] = {
      {{song, "-o", "out.gif"}, "smf2velm: -o: 'out.gif' does not end in one of .png, .svg, .pdf, .wav, .flac, .ogg\n"},
      {{song, "-o", "out"}, "smf2velm: -o: 'out' does not end in one of .png, .svg, .pdf, .wav, .flac, .ogg\n"},
      {{song, "-o", "out.png", "--width", "12"},
       "smf2velm: --width: '12' is not a number of pixels from 320 to 20000\n"},
      {{song, "-o", "out.png", "--channels", "1,17"}, "smf2velm: --channels: "},
      {{song}, "smf2velm: --output is required\n"},
      {{song, "-o", "out.png", "--arrange", "--channels", "auto"},
       "smf2velm: --channels auto does not go with --arrange"},
      {{song, "-o", "out.png", "--drums"}, "smf2velm: --drums goes with --arrange only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message);
    // The folder is shared by all cases, so a file left by any earlier one would fail here too.
    EXPECT_FALSE(Exists(dir / "out.gif") || Exists(dir / "out") || Exists(dir / "out.png"));
  }
}

TEST_F(RenderTest, ChannelsApplyToAMidiFileOnly) {
  // Only the file that this leaves on disk, scale.vlm, matters here; the text is not used.
  const std::string velm = ScaleVelm();
  const auto r = Run({"scale.vlm", "--channels", "1", "-o", "out.png"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--channels applies to a MIDI file"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(dir / "out.png"));
}

TEST_F(RenderTest, ADamagedFileIsDrawnAsFarAsItIsReadWithExitStatus1) {
  const std::string velm = ScaleVelm();
  // Dropping the last 8 bytes leaves the start of the sequence data readable, so there is still
  // something to draw.
  test::WriteFile(dir / "cut.vlm", velm.substr(0, velm.size() - 8));
  const auto cut = Run({"cut.vlm", "-o", "cut.png"});
  EXPECT_EQ(cut.status, 1);
  // rfind with position 0 matches only at the very start. The byte offset after it is left open,
  // as it depends on the converted file.
  EXPECT_EQ(cut.err.rfind("smf2velm: cut.vlm: at byte ", 0), 0u) << cut.err;
  EXPECT_EQ(ReadFile(dir / "cut.png").substr(0, 8), kPngSignature);

  // No sequence data read: nothing is written.
  test::WriteFile(dir / "head.vlm", velm.substr(0, 8));
  // With only the first 8 bytes there is nothing to draw, so unlike the cut file above this one
  // gives no picture, though the status is 1 for both.
  const auto head = Run({"head.vlm", "-o", "head.png"});
  EXPECT_EQ(head.status, 1);
  EXPECT_NE(head.err.find("smf2velm: head.vlm: no sequence data to render; head.png is not written\n"),
            std::string::npos)
      << head.err;
  EXPECT_FALSE(Exists(dir / "head.png"));

  // A MIDI file that cannot be converted: one line, with convert's reason.
  const std::string smf = ReadFile(Example("scale.mid"));
  test::WriteFile(dir / "cut.mid", smf.substr(0, smf.size() - 20));
  const auto midi = Run({"cut.mid", "-o", "cut-mid.png"});
  EXPECT_EQ(midi.status, 1);
  // The numbers follow from the cut: the track claims 149 bytes and 20 are gone, so 129 follow.
  // Offset 18 is the track's length field: 14 bytes of header chunk, then 4 bytes of "MTrk".
  EXPECT_EQ(midi.err, "smf2velm: cut.mid: at byte 18: track chunk 1 of 1 claims 149 bytes; 129 follow\n");
  EXPECT_FALSE(Exists(dir / "cut-mid.png"));
}

TEST_F(RenderTest, UnreadableInputAndUnwritableOutputAreErrorsWithTheirReason) {
  const auto missing = Run({"missing.mid", "-o", "out.png"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "smf2velm: cannot read missing.mid: No such file or directory\n");

  // Missing folders on the way to the output are not created; the system's reason is passed on.
  const auto unwritable = Run({Example("scale.mid"), "-o", "no/such/folder/out.png"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "smf2velm: cannot write no/such/folder/out.png: No such file or directory\n");

  // A folder whose name ends in .png passes the check of the extension, so the refusal has to come
  // from looking at what is there.
  std::filesystem::create_directory(dir / "folder.png");
  const auto folder = Run({Example("scale.mid"), "-o", "folder.png"});
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, "smf2velm: cannot write folder.png: Not a regular file\n");
}

TEST_F(RenderTest, TheRenderProgramIsFoundBesideSmf2VelmNeverThroughPath) {
  // A copy of smf2velm alone: PATH names the folder of the real render
  // program, which must not be used.
  const std::string lone = dir / "lone";
  std::filesystem::create_directory(lone);
  std::filesystem::copy_file(SMF2VELM_PATH, lone + "/smf2velm");
  const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  const std::string realFolder = std::filesystem::path(SMF2VELM_PATH).parent_path();
  // The real folder goes in front, so a search through PATH would find the render program at once
  // and the test would fail. setenv changes this process too, hence the old value is put back
  // right after the run, before any check.
  setenv("PATH", (realFolder + ":" + oldPath).c_str(), 1);
  const auto r =
      test::RunProgram(lone + "/smf2velm", {"render", Example("scale.mid"), "-o", "out.png"}, dir.Path(), dir.Path());
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(r.status, 1);
  // The message names the folder with symbolic links resolved, so the expected path is made
  // canonical too; a temporary folder may itself be reached through a link.
  const std::string resolved = std::filesystem::canonical(lone).string() + "/smf2velm-render";
  EXPECT_EQ(r.err, "smf2velm: cannot run " + resolved + ": No such file or directory\n");
  EXPECT_FALSE(Exists(dir / "out.png"));
}

TEST_F(RenderTest, ChannelsAutoDrawsTheSuggestedChoice) {
  // Notes on channels 9 and 16 only: the suggestion is 9 and 16, and the
  // default channels 1 to 4 hold nothing.
  test::TrackBuilder t;
  // The builder counts channels from 0: 8 is channel 9 and 15 is channel 16.
  t.Delta(0).NoteOn(8, 60, 100).Delta(0).NoteOn(15, 67, 100);
  t.Delta(480).NoteOff(8, 60).Delta(0).NoteOff(15, 67).Delta(0).EndOfTrack();
  const test::Bytes smf = test::SmfBuilder(0, 480).Track(t).Build();
  test::WriteFile(dir / "song.mid", std::string(smf.begin(), smf.end()));
  const auto automatic = Run({"song.mid", "--channels", "auto", "-o", "auto.png"});
  EXPECT_EQ(automatic.status, 0) << automatic.err;
  const auto chosen = Run({"song.mid", "--channels", "9,16", "-o", "chosen.png"});
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  const auto defaults = Run({"song.mid", "-o", "default.png"});
  EXPECT_EQ(defaults.status, 0) << defaults.err;
  const std::string picture = ReadFile(dir / "auto.png");
  EXPECT_EQ(picture.substr(0, 8), kPngSignature);
  EXPECT_EQ(picture, ReadFile(dir / "chosen.png"));
  // Without this check the equality above would also hold if --channels were ignored and every run
  // drew the same channels.
  EXPECT_NE(picture, ReadFile(dir / "default.png"));
}

TEST_F(RenderTest, HelpComesFromTheRenderProgram) {
  const auto r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Usage: smf2velm render"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--width WIDTH"), std::string::npos);
  // What sound plays and what it does not.
  std::string flat = r.out;
  // The help text is wrapped, so a phrase may be split over two lines; with line breaks turned
  // into spaces it can be found wherever the wrap falls.
  for (char& ch : flat)
    if (ch == '\n') ch = ' ';
  EXPECT_NE(flat.find("General MIDI instruments of a sound font (FluidSynth), in place of the handset's FM voices"),
            std::string::npos);
  EXPECT_NE(flat.find("not a model of how the QB-1 sounds"), std::string::npos);
  // The suggested choice is offered, and taken.
  EXPECT_NE(flat.find("or auto"), std::string::npos) << r.out;
  EXPECT_EQ(Run({Example("scale.mid"), "--channels", "auto", "-o", "out.png"}).status, 0);
}

}  // namespace
}  // namespace orvanex
