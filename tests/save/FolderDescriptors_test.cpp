/*
 * Folders are acquired by path together with a device and inode pair, and each acquisition is paid
 * back by one release. Acquisitions with the same known pair get the same descriptor, which stays
 * open until its last release. An unknown pair, or another folder at the same path, gets a
 * separate descriptor.
 */
#include "save/FolderDescriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/TempDir.h"

namespace orvanex {
namespace {

// F_GETFD changes nothing and fails on a number that is not open. Ask right after the release,
// since a later open may reuse the number.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info;
}

TEST(FolderDescriptors, SavesOfOneFolderShareOneDescriptorUntilTheLastIsDone) {
  test::TempDir dir;
  FileSystem& fs = DefaultFileSystem();
  const struct stat info = StatOf(dir.Path());
  const int first = AcquireFolder(fs, dir.Path(), true, info.st_dev, info.st_ino);
  const int second = AcquireFolder(fs, dir.Path(), true, info.st_dev, info.st_ino);
  ASSERT_GE(first, 0);
  EXPECT_EQ(second, first);
  // Not known, or another folder under the same name: a descriptor of its own.
  const int unknown = AcquireFolder(fs, dir.Path(), false, 0, 0);
  EXPECT_NE(unknown, first);
  // Moved aside, not removed: while the first folder exists its inode number stays taken, so the
  // new one must differ.
  std::filesystem::rename(dir.Path(), dir.Path() + ".old");
  std::filesystem::create_directory(dir.Path());
  const struct stat again = StatOf(dir.Path());
  const int other = AcquireFolder(fs, dir.Path(), true, again.st_dev, again.st_ino);
  EXPECT_NE(other, first);
  EXPECT_EQ(ReleaseFolder(first), 0);
  EXPECT_TRUE(IsOpen(first));  // the second save still holds it
  EXPECT_EQ(ReleaseFolder(second), 0);
  EXPECT_FALSE(IsOpen(first));
  for (const int fd : {unknown, other}) {
    EXPECT_EQ(ReleaseFolder(fd), 0);
    EXPECT_FALSE(IsOpen(fd));
  }
  std::filesystem::remove_all(dir.Path() + ".old");
}

TEST(FolderDescriptors, AFolderThatCannotBeOpenedGivesItsError) {
  EXPECT_EQ(AcquireFolder(DefaultFileSystem(), "/no/such/folder", true, 1, 2), -1);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace orvanex
