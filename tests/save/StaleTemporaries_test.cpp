#include "save/StaleTemporaries.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "save/OutputFile.h"
#include "save/SaveStream.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace orvanex {
namespace {

namespace fs = std::filesystem;

// The real file system, counting the calls a save makes and the listings
// of each folder.
class CountingFileSystem : public FileSystem {
 public:
  int calls = 0;
  std::map<std::string, int> listings;

  int Open(const char* path, int flags, mode_t mode) override { return ++calls, FileSystem::Open(path, flags, mode); }
  int Close(int fd) override { return ++calls, FileSystem::Close(fd); }
  int Fstat(int fd, struct stat* info) override { return ++calls, FileSystem::Fstat(fd, info); }
  int Stat(const char* path, struct stat* info) override { return ++calls, FileSystem::Stat(path, info); }
  int Lstat(const char* path, struct stat* info) override { return ++calls, FileSystem::Lstat(path, info); }
  int Unlink(const char* path) override { return ++calls, FileSystem::Unlink(path); }
  int Flock(int fd, int operation) override { return ++calls, FileSystem::Flock(fd, operation); }
  int Mkdir(const char* path, mode_t mode) override { return ++calls, FileSystem::Mkdir(path, mode); }
  bool ListFolder(const char* folder, std::vector<std::string>* names) override {
    ++calls;
    ++listings[folder];
    return FileSystem::ListFolder(folder, names);
  }
};

std::vector<std::string> TemporariesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (IsTemporaryName(entry.path().filename().string())) found.push_back(entry.path().string());
  return found;
}

class StaleTemporariesTest : public testing::Test {
 protected:
  void SetUp() override {
    SetSaveRegister(register_.Path());
    ForgetCleanedFolders();
  }
  void TearDown() override {
    SetSaveRegister("");
    ForgetCleanedFolders();
  }
  // A folder of `count` files besides the outputs.
  std::string FolderOf(const std::string& name, int count) {
    const std::string folder = dir_ / name;
    fs::create_directory(folder);
    for (int i = 0; i < count; ++i) std::fclose(std::fopen((folder + "/f" + std::to_string(i) + ".mid").c_str(), "w"));
    return folder;
  }
  // One save as a new process makes it: the folders it looked at forgotten.
  bool Save(FileSystem& system, const std::string& path) {
    ForgetCleanedFolders();
    std::string reason;
    return SaveFile(system, path, reinterpret_cast<const std::uint8_t*>("new"), 3, &reason);
  }

  test::TempDir register_;
  test::TempDir dir_;
};

TEST_F(StaleTemporariesTest, ASaveCostsTheSameInAFolderOfTenFilesAndOfFiveThousand) {
  std::map<int, int> callsOf;
  for (const int count : {10, 5000}) {
    SCOPED_TRACE(count);
    const std::string folder = FolderOf("files" + std::to_string(count), count);
    CountingFileSystem first;
    ASSERT_TRUE(Save(first, folder + "/song.vlm"));
    EXPECT_EQ(first.listings[folder], 1);  // the first time since boot
    // Every later process, one file each: the folder is not listed again.
    for (int run = 0; run < 3; ++run) {
      CountingFileSystem later;
      ASSERT_TRUE(Save(later, folder + "/song.vlm"));
      EXPECT_EQ(later.listings[folder], 0);
      if (run == 2) callsOf[count] = later.calls;
    }
  }
  EXPECT_EQ(callsOf[10], callsOf[5000]);
}

TEST_F(StaleTemporariesTest, TheTemporaryOfAKilledWriterIsStillRemovedByTheNextSave) {
  const std::string folder = FolderOf("songs", 2000);
  CountingFileSystem first;
  ASSERT_TRUE(Save(first, folder + "/song.vlm"));
  // A writer killed in mid-save, in another process: its temporary and its
  // entry in the register stay, their locks go.
  const int status = test::RunInChild([&] {
    ForgetCleanedFolders();
    SaveStream save;
    std::string reason;
    if (!save.Open(folder + "/other.vlm", &reason) || !save.Write("partial", 7, &reason)) return 1;
    ::raise(SIGKILL);
    return 2;
  });
  EXPECT_EQ(status, -1);
  ASSERT_EQ(TemporariesIn(folder).size(), 1u);
  // A live writer of this process keeps its temporary.
  SaveStream live;
  std::string reason;
  ASSERT_TRUE(live.Open(folder + "/live.vlm", &reason));
  CountingFileSystem next;
  ASSERT_TRUE(Save(next, folder + "/song.vlm"));
  EXPECT_EQ(next.listings[folder], 1);
  ASSERT_EQ(TemporariesIn(folder).size(), 1u);
  live.Abandon();
  EXPECT_TRUE(TemporariesIn(folder).empty());
  // Cleaned, the folder is not listed again.
  CountingFileSystem after;
  ASSERT_TRUE(Save(after, folder + "/song.vlm"));
  EXPECT_EQ(after.listings[folder], 0);
}

TEST_F(StaleTemporariesTest, AForkedChildRegistersItsOwnSaves) {
  // The child inherits what its parent looked at and its parent's entries;
  // its saves must still be its own in the register.
  const std::string folder = FolderOf("forked", 10);
  CountingFileSystem first;
  ASSERT_TRUE(Save(first, folder + "/song.vlm"));
  const int status = test::RunInChild([&] {
    SaveStream save;
    std::string reason;
    if (!save.Open(folder + "/other.vlm", &reason) || !save.Write("partial", 7, &reason)) return 1;
    ::raise(SIGKILL);
    return 2;
  });
  EXPECT_EQ(status, -1);
  ASSERT_EQ(TemporariesIn(folder).size(), 1u);
  CountingFileSystem next;
  ASSERT_TRUE(Save(next, folder + "/song.vlm"));
  EXPECT_EQ(next.listings[folder], 1);
  EXPECT_TRUE(TemporariesIn(folder).empty());
}

TEST_F(StaleTemporariesTest, WithoutARegisterEveryProcessListsTheFolder) {
  SetSaveRegister("");
  const std::string folder = FolderOf("plain", 3);
  for (int run = 0; run < 2; ++run) {
    CountingFileSystem system;
    ASSERT_TRUE(Save(system, folder + "/song.vlm"));
    EXPECT_EQ(system.listings[folder], 1);
  }
}

}  // namespace
}  // namespace orvanex
