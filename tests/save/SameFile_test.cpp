// The check every writing command makes before any work: is the output its
// input, by any name?
#include "save/SameFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/TempDir.h"

namespace orvanex {
namespace {

TEST(SameFile, TheInputByNameHardLinkOrSymbolicLinkAndNothingElse) {
  test::TempDir dir;
  test::WriteBytes(dir / "song.vlm", "VELM");
  // Same bytes as the input but another inode: the answer must come from identity, not from
  // contents.
  test::WriteBytes(dir / "other.vlm", "VELM");
  std::filesystem::create_hard_link(dir / "song.vlm", dir / "hard.mid");
  std::filesystem::create_symlink("song.vlm", dir / "link.mid");
  std::filesystem::create_symlink("link.mid", dir / "chain.mid");
  std::filesystem::create_directory(dir / "sub");
  struct stat info {};
  ASSERT_EQ(::stat((dir / "song.vlm").c_str(), &info), 0);
  // Inode numbers are unique only within one file system, so the device belongs to the identity.
  const FileId input{info.st_dev, info.st_ino};
  struct Case {
    std::string output;
    bool same;
  };
  // The folder sub has to exist for "sub/../song.vlm" to resolve. The last two outputs do not
  // exist, so they cannot be the input: the answer is false, even where the folder is missing.
  for (const Case& c : {Case{dir / "song.vlm", true}, Case{dir / "sub/../song.vlm", true}, Case{dir / "hard.mid", true},
                        Case{dir / "link.mid", true}, Case{dir / "chain.mid", true}, Case{dir / "other.vlm", false},
                        Case{dir / "new.mid", false}, Case{dir / "missing/new.mid", false}}) {
    EXPECT_EQ(SavesOverInput(DefaultFileSystem(), c.output, input), c.same) << c.output;
  }
}

}  // namespace
}  // namespace orvanex
