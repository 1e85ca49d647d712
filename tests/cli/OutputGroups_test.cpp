/*
 * Checks which inputs are put in one group because they would write the same output file. Groups()
 * derives each output path with MakeOutputPath and returns input indices. Indices rise within a
 * group, and groups are ordered by their first member. The tests build real folders and links,
 * since the comparison looks at the file system where it can.
 */
#include "cli/OutputGroups.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "job/OutputPath.h"

namespace orvanex {
namespace {

using test::TempFolder;

// The results are positions in the argument list, which is why the lists below number their
// entries.
std::vector<std::vector<std::size_t>> Groups(const std::vector<std::string>& inputs) {
  return GroupByOutput(inputs, [](const std::string& input) { return MakeOutputPath(input); });
}

// The files named x are there to make the folders a and b exist; the songs themselves are not
// needed.
TEST(OutputGroupsTest, SameOutputFileRunsInOneGroupInInputOrder) {
  TempFolder dir;
  test::WriteFile(dir / "a/x", "");
  test::WriteFile(dir / "b/x", "");
  const std::vector<std::string> inputs = {
      dir / "a/song.mid",    // 0
      dir / "b/song.mid",    // 1: another folder
      dir / "a/song.midi",   // 2: same output as 0
      dir / "a/./song.MID",  // 3: another name, song.vlm all the same
      dir / "a/other.mid",   // 4
      dir / "a/song.mid",    // 5: named twice
      dir / "a/../a/song",   // 6: no extension, a/song.vlm
  };
  // The folder counts as well as the name: b/song.mid stays apart from a/song.mid.
  EXPECT_EQ(Groups(inputs), (std::vector<std::vector<std::size_t>>{{0, 2, 3, 5, 6}, {1}, {4}}));
}

// Here b.mid and c.mid join a.mid although all three output names differ, because writing any of
// them would reach the same file.
TEST(OutputGroupsTest, OutputsThatAreOneFileThroughLinksShareAGroup) {
  TempFolder dir;
  test::WriteFile(dir / "a.vlm", "");
  std::filesystem::create_hard_link(dir / "a.vlm", dir / "b.vlm");
  std::filesystem::create_symlink("a.vlm", dir / "c.vlm");
  std::filesystem::create_symlink("new.vlm", dir / "d.vlm");  // dangling: names new.vlm
  std::filesystem::create_directory(dir / "real");
  std::filesystem::create_directory_symlink("real", dir / "alias");
  const std::vector<std::string> inputs = {
      dir / "a.mid",        // 0
      dir / "x.mid",        // 1
      dir / "b.mid",        // 2: hard link to a.vlm
      dir / "c.mid",        // 3: symbolic link to a.vlm
      dir / "d.mid",        // 4: dangling link to new.vlm
      dir / "new.mid",      // 5
      dir / "real/s.mid",   // 6
      dir / "alias/s.mid",  // 7: the same folder through a link
  };
  EXPECT_EQ(Groups(inputs), (std::vector<std::vector<std::size_t>>{{0, 2, 3}, {1}, {4, 5}, {6, 7}}));
}

// With no folder to look up, "none/s" and "none/./s" count as different, whereas "a/./song" above
// was matched with "a/song" in a folder that exists.
TEST(OutputGroupsTest, MissingFolderComparesByPathText) {
  TempFolder dir;
  EXPECT_EQ(Groups({dir / "none/s.mid", dir / "none/s.midi", dir / "none/./s.mid"}),
            (std::vector<std::vector<std::size_t>>{{0, 1}, {2}}));
}

// A name of 300 characters is over the usual limit of 255 bytes, so no output path results. Even
// two equal inputs then stay apart.
TEST(OutputGroupsTest, InputWithoutOutputPathIsAGroupOfItsOwn) {
  const std::string tooLong(300, 'x');
  EXPECT_EQ(Groups({tooLong, tooLong}), (std::vector<std::vector<std::size_t>>{{0}, {1}}));
}

}  // namespace
}  // namespace orvanex
