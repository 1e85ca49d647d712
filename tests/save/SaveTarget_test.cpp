#include "save/SaveTarget.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/TempDir.h"

namespace orvanex {
namespace {

namespace fs = std::filesystem;

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

// The walk keeps what lstat said of the target and of its folder, so that
// the save needs no stat of its own; where it reached the folder through
// ".." alone, the folder is not known.
TEST(SaveTarget, TheWalkGivesTheTargetAndItsFolderAsLstatSawThem) {
  test::TempDir dir;
  fs::create_directories(dir / "sub/deeper");
  std::fclose(std::fopen((dir / "sub/old.vlm").c_str(), "w"));
  fs::create_symlink(dir / "sub", dir / "link");
  struct Case {
    const char* path;
    const char* folder;  // relative to dir
    bool exists;
    bool folderKnown;
  };
  for (const Case c : {Case{"sub/new.vlm", "sub", false, true}, Case{"sub/old.vlm", "sub", true, true},
                       Case{"link/old.vlm", "sub", true, true}, Case{"sub/deeper/../new.vlm", "sub", false, false}}) {
    SCOPED_TRACE(c.path);
    SaveTarget target;
    ASSERT_TRUE(ResolveSaveTarget(DefaultFileSystem(), dir / c.path, &target));
    EXPECT_EQ(target.folder, dir / c.folder);
    EXPECT_EQ(target.exists, c.exists);
    if (c.exists) {
      EXPECT_EQ(target.info.st_ino, InodeOf(target.path));
    }
    EXPECT_EQ(target.folderKnown, c.folderKnown);
    if (c.folderKnown) {
      EXPECT_EQ(target.folderInfo.st_ino, InodeOf(target.folder));
    }
  }
}

}  // namespace
}  // namespace orvanex
