#include "save/SaveGroup.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "save/OutputFile.h"
#include "save/StaleTemporaries.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempDir.h"

namespace orvanex {
namespace {

using test::FaultyFileSystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

namespace fs = std::filesystem;

std::vector<std::string> TemporariesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (IsTemporaryName(entry.path().filename().string())) found.push_back(entry.path().filename().string());
  return found;
}

class SaveGroupTest : public ::testing::Test {
 protected:
  void SetUp() override { ForgetCleanedFolders(); }

  // A save of `bytes` to `path`, written and prepared as a job hands it on.
  std::unique_ptr<DeferredSave> Written(const std::string& path, const std::string& bytes) {
    auto d = std::make_unique<DeferredSave>();
    d->save = std::make_unique<SaveStream>(system_);
    d->outputPath = path;
    std::string reason;
    EXPECT_TRUE(d->save->Open(path, &reason)) << reason;
    EXPECT_TRUE(d->save->Write(bytes.data(), bytes.size(), &reason)) << reason;
    EXPECT_TRUE(d->save->Prepare(&reason)) << reason;
    return d;
  }
  // Three saves over three old files a, b, c; b is `middle` after Add.
  std::vector<std::unique_ptr<DeferredSave>> ThreeOverOldFiles(SaveGroup& group) {
    std::vector<std::unique_ptr<DeferredSave>> saves;
    for (const char* name : {"a.vlm", "b.vlm", "c.vlm"}) {
      WriteBytes(dir_ / name, std::string("old ") + name);
      saves.push_back(Written(dir_ / name, std::string("new ") + name));
      group.Add(saves.back().get());
    }
    return saves;
  }
  static ino_t InodeOf(const DeferredSave& d) {
    struct stat info {};
    EXPECT_EQ(::fstat(d.save->Descriptor(), &info), 0);
    return info.st_ino;
  }

  TempDir dir_;
  FaultyFileSystem system_;
};

TEST_F(SaveGroupTest, EveryFileSyncedThenEveryRenameThenTheFolderOnce) {
  SaveGroup group(system_);
  auto saves = ThreeOverOldFiles(group);
  system_.calls.clear();
  group.Commit();
  EXPECT_EQ(system_.calls,
            (std::vector<std::string>{"fsync", "fsync", "fsync", "rename", "rename", "rename", "fsync folder"}));
  for (const char* name : {"a.vlm", "b.vlm", "c.vlm"}) EXPECT_EQ(ReadBytes(dir_ / name), std::string("new ") + name);
  for (const auto& d : saves) {
    EXPECT_TRUE(d->done);
    EXPECT_TRUE(d->saved) << d->reason;
  }
  EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
  EXPECT_EQ(group.Count(), 0u);
}

// A failed folder sync comes after the renames: every file renamed into
// that folder is not durable, but in place (placed), with the reason.
TEST_F(SaveGroupTest, AFailedFolderSyncLeavesTheFilesPlacedNotSaved) {
  SaveGroup group(system_);
  auto saves = ThreeOverOldFiles(group);
  system_.folderFsyncErrno = EIO;
  group.Commit();
  system_.folderFsyncErrno = 0;
  for (const auto& d : saves) {
    EXPECT_FALSE(d->saved);
    EXPECT_TRUE(d->placed);
    EXPECT_EQ(d->reason, ErrorText(EIO));
  }
  for (const char* name : {"a.vlm", "b.vlm", "c.vlm"}) EXPECT_EQ(ReadBytes(dir_ / name), std::string("new ") + name);
}

// A failure of one file's sync or rename fails that file alone: its old
// contents stay and its temporary goes; the others are saved.
TEST_F(SaveGroupTest, ASyncOrRenameFailureFailsThatFileAlone) {
  for (const char* fault : {"sync", "rename"}) {
    SCOPED_TRACE(fault);
    SaveGroup group(system_);
    auto saves = ThreeOverOldFiles(group);
    if (std::string(fault) == "sync") {
      system_.fsyncErrno = EIO;
      system_.fsyncInode = InodeOf(*saves[1]);
    } else {
      system_.renameErrno = EXDEV;
      system_.renameTarget = dir_ / "b.vlm";
    }
    group.Commit();
    system_.fsyncErrno = 0;
    system_.fsyncInode.reset();
    system_.renameErrno = 0;
    system_.renameTarget.clear();
    EXPECT_TRUE(saves[0]->saved) << saves[0]->reason;
    EXPECT_FALSE(saves[1]->saved);
    EXPECT_FALSE(saves[1]->placed);
    EXPECT_EQ(saves[1]->reason, ErrorText(std::string(fault) == "sync" ? EIO : EXDEV));
    EXPECT_TRUE(saves[2]->saved) << saves[2]->reason;
    EXPECT_EQ(ReadBytes(dir_ / "a.vlm"), "new a.vlm");
    EXPECT_EQ(ReadBytes(dir_ / "b.vlm"), "old b.vlm");
    EXPECT_EQ(ReadBytes(dir_ / "c.vlm"), "new c.vlm");
    EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
  }
}

// A group over two file systems is synced on both: every file by itself.
TEST_F(SaveGroupTest, AGroupOverTwoFileSystemsIsSyncedOnBoth) {
  struct stat here {};
  struct stat shm {};
  ASSERT_EQ(::stat(dir_.Path().c_str(), &here), 0);
  if (::stat("/dev/shm", &shm) != 0 || !S_ISDIR(shm.st_mode) || ::access("/dev/shm", W_OK) != 0 ||
      shm.st_dev == here.st_dev)
    GTEST_SKIP() << "no second writable file system at /dev/shm";
  const TempDir other("/dev/shm");
  SaveGroup group(system_);
  auto first = Written(dir_ / "a.vlm", "on the first");
  auto second = Written(other / "b.vlm", "on the second");
  auto third = Written(dir_ / "c.vlm", "on the first again");
  group.Add(first.get());
  group.Add(second.get());
  group.Add(third.get());
  group.Commit();
  std::vector<dev_t> devices = system_.fsyncDevices;
  std::sort(devices.begin(), devices.end());
  std::vector<dev_t> expected = {here.st_dev, here.st_dev, shm.st_dev};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(devices, expected);
  EXPECT_TRUE(first->saved && second->saved && third->saved);
  EXPECT_EQ(ReadBytes(other / "b.vlm"), "on the second");
  EXPECT_EQ(ReadBytes(dir_ / "c.vlm"), "on the first again");
}

TEST_F(SaveGroupTest, AbandonedSavesFailAndLeaveNothing) {
  SaveGroup group(system_);
  auto saves = ThreeOverOldFiles(group);
  group.Abandon("interrupted");
  for (const auto& d : saves) {
    EXPECT_TRUE(d->done);
    EXPECT_FALSE(d->saved);
    EXPECT_EQ(d->reason, "interrupted");
  }
  EXPECT_EQ(ReadBytes(dir_ / "b.vlm"), "old b.vlm");
  EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
}

TEST_F(SaveGroupTest, DueAtTheMostFiles) {
  SaveGroup group(system_);
  std::vector<std::unique_ptr<DeferredSave>> saves;
  EXPECT_FALSE(group.Due());
  for (std::size_t i = 0; i < SaveGroup::kMostFiles; ++i) {
    saves.push_back(Written(dir_ / ("s" + std::to_string(i) + ".vlm"), "x"));
    group.Add(saves.back().get());
  }
  EXPECT_TRUE(group.Due());
  group.Commit();
  EXPECT_FALSE(group.Due());
}

}  // namespace
}  // namespace orvanex
