/*
 * Checks how command line arguments become the list of MIDI files to work on. The fixture builds
 * one folder tree with mixed letter cases, decoys, subfolders and a link, and the tests expand it
 * with and without recursion. ExpandInputs is compared by paths alone, while FindInputs also gives
 * each file's place below its argument. Arguments keep their order; the files found inside a
 * folder are sorted.
 */
#include "cli/InputFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "CliTestSupport.h"

namespace orvanex {
namespace {

using test::TempFolder;
using test::WriteFile;

// The tree is built anew for each test, and the expected lists below name its files in full, so a
// file added here has to be added to them too.
class InputFilesTest : public testing::Test {
 protected:
  // The content "x" is no MIDI data: the lists are built from names and file types.
  void SetUp() override {
    for (const char* name : {"b.MID", "a.mid", "c.Midi", "notes.txt", "d.mid.bak", "Z.mid", "sub/e.mid",
                             "sub/deeper/f.midi", "other/g.mid"})
      WriteFile(dir / name, "x");
    std::filesystem::create_directory_symlink(dir / "other", dir / "link");
    // A folder with a MIDI name shows that the extension alone does not make an input.
    std::filesystem::create_directory(dir / "folder.mid");
  }
  TempFolder dir;
};

TEST_F(InputFilesTest, FolderGivesItsMidiFilesInBytewiseOrder) {
  // Upper case sorts before lower case bytewise; the folder named
  // "folder.mid" and the link to a folder are not files.
  EXPECT_EQ(ExpandInputs({dir.Path()}, false),
            (std::vector<std::string>{dir / "Z.mid", dir / "a.mid", dir / "b.MID", dir / "c.Midi"}));
}

// The slash at the end of the argument must not turn into a double slash in the results. The walk
// compares whole relative paths: "sub/deeper/f.midi" comes before "sub/e.mid" because d sorts
// before e. Nothing from "link" appears, so other/g.mid is listed once.
TEST_F(InputFilesTest, RecursiveWalksSubfoldersInPlaceButNotLinks) {
  EXPECT_EQ(ExpandInputs({dir.Path() + "/"}, true),
            (std::vector<std::string>{dir / "Z.mid", dir / "a.mid", dir / "b.MID", dir / "c.Midi", dir / "other/g.mid",
                                      dir / "sub/deeper/f.midi", dir / "sub/e.mid"}));
}

TEST_F(InputFilesTest, FilesAndMissingPathsPassUnchangedInArgumentOrder) {
  EXPECT_EQ(ExpandInputs({dir / "notes.txt", dir / "missing.mid", dir / "sub", dir / "a.mid"}, false),
            (std::vector<std::string>{dir / "notes.txt", dir / "missing.mid", dir / "sub/e.mid", dir / "a.mid"}));
}

// The path keeps the link's name and is not resolved to other/g.mid.
TEST_F(InputFilesTest, LinkToFolderGivenAsArgumentIsWalked) {
  EXPECT_EQ(ExpandInputs({dir / "link"}, false), (std::vector<std::string>{dir / "link/g.mid"}));
}

// An output folder recreates these places below itself.
TEST_F(InputFilesTest, EachFileKnowsItsPlaceBelowWhatWasGiven) {
  // Duplicates are kept, and the relative part depends on the argument: sub/e.mid is "e.mid" when
  // found through "sub" and "sub/e.mid" when found through its parent. A path given by name, found
  // or missing, has its bare file name.
  std::vector<std::pair<std::string, std::string>> found;
  for (const FoundInput& input : FindInputs({dir / "sub", dir / "a.mid", dir.Path() + "/", dir / "missing.mid"}, true))
    found.emplace_back(input.path, input.relative);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {dir / "sub/deeper/f.midi", "deeper/f.midi"},
      {dir / "sub/e.mid", "e.mid"},
      {dir / "a.mid", "a.mid"},
      {dir / "Z.mid", "Z.mid"},
      {dir / "a.mid", "a.mid"},
      {dir / "b.MID", "b.MID"},
      {dir / "c.Midi", "c.Midi"},
      {dir / "other/g.mid", "other/g.mid"},
      {dir / "sub/deeper/f.midi", "sub/deeper/f.midi"},
      {dir / "sub/e.mid", "sub/e.mid"},
      {dir / "missing.mid", "missing.mid"},
  };
  EXPECT_EQ(found, expected);
  // Without -r only the folder's own files, by name.
  const auto flat = FindInputs({dir / "sub"}, false);
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(flat[0].relative, "e.mid");
}

// A bare ".mid" counts, although std::filesystem would see a name without an extension there. The
// dot is required: "mid" does not count.
TEST(MidiExtensionTest, AnyLetterCase) {
  EXPECT_TRUE(HasMidiExtension("song.mid"));
  EXPECT_TRUE(HasMidiExtension("SONG.MIDI"));
  EXPECT_TRUE(HasMidiExtension(".mid"));
  EXPECT_FALSE(HasMidiExtension("song.mi"));
  EXPECT_FALSE(HasMidiExtension("song.midx"));
  EXPECT_FALSE(HasMidiExtension("mid"));
}

}  // namespace
}  // namespace orvanex
