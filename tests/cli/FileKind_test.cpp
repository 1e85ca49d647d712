// What a file is, by its first bytes, and the one line each command gives
// for a file of a kind it does not read.
#include "cli/FileKind.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "CliTestSupport.h"

namespace orvanex {
namespace {

// Adapts a string literal to KindOf, which takes a byte pointer and a length. The length comes
// from size(), so zero bytes inside the string count as data and do not end it.
FileKind Kind(const std::string& bytes) {
  return KindOf(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(FileKindTest, FirstBytesTellTheKind) {
  struct Case {
    const char* name;
    std::string bytes;
    FileKind kind;
  };
  // Strings with zero bytes are built with an explicit length, since a bare literal would stop at
  // the first zero. The near misses mark the borders of kText: C3 opens a two-byte UTF-8
  // character, so at the very end it is merely cut short and still text, but followed by "(" it is
  // malformed and gives kOther. "MTh" lacks the fourth letter of the MIDI signature and is plain
  // ASCII, hence text.
  const Case cases[] = {
      {"midi", std::string("MThd\0\0\0\x06", 8), FileKind::kMidi},
      {"velm", std::string("MMMD\0\0\0\x10", 8), FileKind::kVelm},
      {"empty", "", FileKind::kEmpty},
      {"ascii", "# notes\r\n\tsong one\n", FileKind::kText},
      {"utf8", "caf\xC3\xA9 \xE3\x81\x82\n", FileKind::kText},
      {"utf8_cut_at_the_end", "caf\xC3", FileKind::kText},
      {"nul_byte", std::string("ab\0cd", 5), FileKind::kOther},
      {"bad_utf8", "caf\xC3(", FileKind::kOther},
      {"lone_continuation", "\x80", FileKind::kOther},
      {"riff", std::string("RIFF\x10\0\0\0RMID", 12), FileKind::kOther},
      {"mthd_cut", "MTh", FileKind::kText},
  };
  for (const Case& c : cases) EXPECT_EQ(Kind(c.bytes), c.kind) << c.name;
}

// WrongKindText returns an optional: a sentence when the command cannot read the kind, nothing
// when it can. The sentence is built from the kind, the command's name and what it reads, with a
// hint in brackets where another command would help.
TEST(FileKindTest, OnlyKindsACommandDoesNotReadGetALine) {
  EXPECT_EQ(WrongKindText(FileKind::kMidi, "export", Reads::kVelm),
            std::optional<std::string>("a MIDI file; export reads VELM files (convert it first)"));
  EXPECT_EQ(WrongKindText(FileKind::kVelm, "convert", Reads::kMidi),
            std::optional<std::string>("a VELM file; convert reads MIDI files (inspect, check, export or render it)"));
  EXPECT_EQ(WrongKindText(FileKind::kEmpty, "render", Reads::kMidiOrVelm),
            std::optional<std::string>("an empty file; render reads MIDI and VELM files"));
  EXPECT_FALSE(WrongKindText(FileKind::kMidi, "render", Reads::kMidiOrVelm));
  EXPECT_FALSE(WrongKindText(FileKind::kVelm, "check", Reads::kVelm));
  EXPECT_FALSE(WrongKindText(FileKind::kMidi, "convert", Reads::kMidi));
  // Bytes of no known kind are the reader's to explain.
  EXPECT_FALSE(WrongKindText(FileKind::kOther, "export", Reads::kVelm));
}

// Every command on every wrong kind: one line on standard error, nothing
// on standard output but convert's log lines, exit status 1.
TEST(FileKindTest, EachCommandSaysInOneLineWhatTheFileIs) {
  test::TempFolder dir;
  std::filesystem::copy_file(test::SourceDir() + "/examples/scale.mid", dir / "song.mid");
  test::WriteFile(dir / "notes.txt", "Songs to convert:\nsong.mid\n");
  test::WriteFile(dir / "empty.mid", "");
  test::WriteFile(dir / "none.dat", "");  // no default texts
  // This run makes song.vlm, the VELM input of a case below, so a failure here has to end the test
  // at once.
  ASSERT_EQ(test::RunSmf2Velm({"convert", "-q", "--log", "log", "--songinfo", "none.dat", "song.mid"}, dir.Path(),
                              dir.Path())
                .status,
            0);
  struct Case {
    std::vector<std::string> args;
    // The expected line without its "smf2velm: " prefix and line end, which the loop adds.
    const char* err;
  };
  const Case cases[] = {
      {{"export", "song.mid", "-o", "out.mid"}, "song.mid: a MIDI file; export reads VELM files (convert it first)"},
      {{"check", "song.mid"}, "song.mid: a MIDI file; check reads VELM files (convert it first)"},
      {{"convert", "--log", "log", "--songinfo", "none.dat", "song.vlm"},
       "song.vlm: a VELM file; convert reads MIDI files (inspect, check, export or render it)"},
      {{"convert", "--log", "log", "--songinfo", "none.dat", "notes.txt"}, "notes.txt: a text file; convert reads MIDI files"},
      {{"convert", "--log", "log", "--songinfo", "none.dat", "empty.mid"}, "empty.mid: an empty file; convert reads MIDI files"},
      {{"inspect", "notes.txt"}, "notes.txt: a text file; inspect reads MIDI and VELM files"},
      {{"check", "notes.txt"}, "notes.txt: a text file; check reads VELM files"},
      {{"export", "notes.txt", "-o", "out.mid"}, "notes.txt: a text file; export reads VELM files"},
      {{"render", "notes.txt", "-o", "out.png"}, "notes.txt: a text file; render reads MIDI and VELM files"},
      {{"render", "empty.mid", "-o", "out.wav"}, "empty.mid: an empty file; render reads MIDI and VELM files"},
  };
  for (const Case& c : cases) {
    // Names the command and its input file. For convert the input is args[5], after --log, log,
    // --songinfo and none.dat; for the others it directly follows the command.
    SCOPED_TRACE(c.args[0] + " " + c.args[c.args[0] == "convert" ? 5 : 1]);
    const auto r = test::RunSmf2Velm(c.args, dir.Path(), dir.Path());
    EXPECT_EQ(r.status, 1);
    // Compares the whole of standard error, so a second line or a missing line end fails too.
    EXPECT_EQ(r.err, std::string("smf2velm: ") + c.err + "\n");
    if (c.args[0] == "convert")  // the job's own lines stay
      EXPECT_EQ(r.out.rfind("Failed to convert ", 0), 0u) << r.out;
    else
      EXPECT_EQ(r.out, "");
    // The cases share one folder, so an output written by one case would also fail the ones after
    // it.
    EXPECT_FALSE(test::Exists(dir / "out.mid") || test::Exists(dir / "out.png") || test::Exists(dir / "out.wav"));
  }
  // --json says the same in the file's record.
  const auto json = test::RunSmf2Velm({"check", "--json", "song.mid"}, dir.Path(), dir.Path());
  EXPECT_EQ(json.status, 1);
  // In the record the file has its own field, so the error text carries neither the program's name
  // nor the path.
  EXPECT_EQ(json.out,
            "{\"file\":\"song.mid\",\"error\":\"a MIDI file; check reads VELM files (convert it first)\"}\n");
}

}  // namespace
}  // namespace orvanex
