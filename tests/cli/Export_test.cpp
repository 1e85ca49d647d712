// End-to-end: `smf2velm export`. The layout of the MIDI file is pinned by
// the preview's tests; here the command's outcomes.
#include <filesystem>
#include <gtest/gtest.h>

#include "CliTestSupport.h"

namespace orvanex {
namespace {

using test::Exists;
using test::ReadFile;

// Each test gets a scratch folder of its own, which is also where the program runs. File names in
// the arguments can therefore be short and relative, and the tests look for the results under dir.
class ExportTest : public testing::Test {
 protected:
  // Puts the subcommand in front, so tests list just what follows "export". The vector is taken by
  // value because it is changed here.
  test::ProgramResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), "export");
    return test::RunSmf2Velm(args, dir.Path(), dir.Path());
  }
  // Copies the example before converting it, because convert writes evening.vlm beside its input.
  // Returns the name relative to dir, ready for Run. Call it once per test: copy_file throws when
  // evening.mid is already there.
  std::string EveningVelm() {
    std::filesystem::copy_file(test::SourceDir() + "/examples/evening_song.mid", dir / "evening.mid");
    EXPECT_EQ(test::RunSmf2Velm({"convert", "--log", "log.txt", "evening.mid"}, dir.Path(), dir.Path()).status, 0);
    return "evening.vlm";
  }
  test::TempFolder dir;
};

// The report on standard output is matched by its beginning, so the division's value stays open.
TEST_F(ExportTest, WritesAFormat1MidiFileAndSaysWhat) {
  const std::string velm = EveningVelm();
  const auto r = Run({velm, "-o", "back.mid"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("back.mid: 18 notes, division ", 0), 0u) << r.out;
  const std::string smf = ReadFile(dir / "back.mid");
  // The length 12 is given because the literal holds zero bytes that would otherwise end it. It
  // spells a header length of 6, format 1 and 5 tracks. The two division bytes are taken from the
  // output itself and so are not pinned.
  EXPECT_EQ(smf.substr(0, 14), std::string("MThd\0\0\0\6\0\1\0\5", 12) + smf.substr(12, 2));
}

// The output is the input by its own name, a hard link or a symbolic link
// (a VELM file named .mid, as -o wants): refused before anything is
// written, and the input keeps its bytes.
TEST_F(ExportTest, NeverWritesOverItsInput) {
  std::filesystem::copy_file(dir / EveningVelm(), dir / "velm.mid");
  const std::string before = ReadFile(dir / "velm.mid");
  std::filesystem::create_hard_link(dir / "velm.mid", dir / "hard.mid");
  std::filesystem::create_symlink("velm.mid", dir / "link.midi");
  for (const std::string& out : {std::string("velm.mid"), std::string("hard.mid"), std::string("link.midi")}) {
    const auto r = Run({"velm.mid", "-o", out});
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_EQ(r.err, "smf2velm: cannot write " + out + ": The output is the input file\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(dir / "velm.mid"), before) << out;
  }
}

// The two selections split the song without overlap: 16 kept and 2 left out make the 18 notes of
// the full export.
TEST_F(ExportTest, KeptAndLeftOutTogetherAreAllTheNotes) {
  const std::string velm = EveningVelm();
  const auto kept = Run({velm, "-o", "kept.mid", "--qb1", "kept"});
  const auto left = Run({velm, "-o", "left.mid", "--qb1", "left-out"});
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(left.status, 0) << left.err;
  EXPECT_EQ(kept.out.rfind("kept.mid: 16 notes", 0), 0u) << kept.out;
  EXPECT_EQ(left.out.rfind("left.mid: 2 notes", 0), 0u) << left.out;
}

// A file cut inside its sequence data is exported as far as it was read,
// its problems on standard error, exit status 1; one cut before any
// sequence data writes nothing.
TEST_F(ExportTest, DamagedFiles) {
  const std::string velm = ReadFile(dir / EveningVelm());
  test::WriteFile(dir / "cut.vlm", velm.substr(0, velm.size() - 40));
  const auto cut = Run({"cut.vlm", "-o", "cut.mid"});
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.err.find("smf2velm: cut.vlm: at byte "), std::string::npos) << cut.err;
  EXPECT_TRUE(Exists(dir / "cut.mid"));
  test::WriteFile(dir / "head.vlm", velm.substr(0, 60));
  const auto head = Run({"head.vlm", "-o", "head.mid"});
  EXPECT_EQ(head.status, 1);
  EXPECT_NE(head.err.find("no sequence data could be read; nothing written"), std::string::npos) << head.err;
  EXPECT_FALSE(Exists(dir / "head.mid"));
}

// Failures to read or write end with status 1, wrong command lines with 2. The last two runs name
// a VELM file that exists, so their status 2 comes from the missing -o and the unknown --qb1
// value.
TEST_F(ExportTest, UnreadableInputAndUnwritableOutput) {
  const auto missing = Run({"none.vlm", "-o", "a.mid"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("smf2velm: cannot read none.vlm: No such file or directory"), std::string::npos)
      << missing.err;
  const std::string velm = EveningVelm();
  const auto r = Run({velm, "-o", "no/such/folder/a.mid"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("smf2velm: cannot write no/such/folder/a.mid: ", 0), 0u) << r.err;
  EXPECT_EQ(Run({velm}).status, 2);
  EXPECT_EQ(Run({velm, "-o", "a.mid", "--qb1", "most"}).status, 2);
}

}  // namespace
}  // namespace orvanex
