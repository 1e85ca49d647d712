#include "save/SaveGroup.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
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


// The file system of the early-sync tests: counts the files' syncs that
// have returned, and can hold them at a gate until the test opens it.
class SyncWatch : public FaultyFileSystem {
 public:
  int Fsync(int fd) override {
    struct stat info {};
    const bool folder = FileSystem::Fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    std::unique_lock<std::mutex> lock(mutex_);
    if (!folder) {
      ++entered_;
      changed_.notify_all();
      changed_.wait(lock, [&] { return open_; });
    }
    lock.unlock();
    const int result = FaultyFileSystem::Fsync(fd);
    const int error = errno;
    lock.lock();
    if (!folder) {
      // The descriptor is still the temporary's: nobody closed it meanwhile.
      struct stat after {};
      if (FileSystem::Fstat(fd, &after) != 0 || after.st_ino != info.st_ino) ++closedUnder_;
      ++returned_;
      changed_.notify_all();
    }
    errno = error;
    return result;
  }
  // Waits (at most a minute, so that a fault fails instead of hanging) until
  // `count` file syncs have begun or returned.
  bool WaitEntered(int count) { return Wait([&] { return entered_ >= count; }); }
  bool WaitReturned(int count) { return Wait([&] { return returned_ >= count; }); }
  void Close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
  }
  void Open() {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  int ClosedUnder() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return closedUnder_;
  }

 private:
  template <typename Done>
  bool Wait(const Done& done) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(1), done);
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int entered_ = 0;
  int returned_ = 0;
  int closedUnder_ = 0;
};

class EarlySyncTest : public ::testing::Test {
 protected:
  void SetUp() override { ForgetCleanedFolders(); }

  // One batch of early syncs: saves over old files s0.vlm, s1.vlm, ...,
  // written and prepared as a job hands them on, each synced early, and
  // added to `group` (when given).
  std::vector<std::unique_ptr<DeferredSave>> HandedOn(SaveGroup* group, std::size_t count = SaveGroup::kSyncTogether) {
    std::vector<std::unique_ptr<DeferredSave>> saves;
    for (const std::string& name : Names(count)) {
      WriteBytes(dir_ / name, "old " + name);
      auto d = std::make_unique<DeferredSave>();
      d->save = std::make_unique<SaveStream>(system_);
      d->outputPath = dir_ / name;
      std::string reason;
      EXPECT_TRUE(d->save->Open(d->outputPath, &reason)) << reason;
      const std::string bytes = "new " + name;
      EXPECT_TRUE(d->save->Write(bytes.data(), bytes.size(), &reason)) << reason;
      EXPECT_TRUE(d->save->Prepare(&reason)) << reason;
      SaveGroup::SyncEarly(d.get());
      if (group != nullptr) group->Add(d.get());
      saves.push_back(std::move(d));
    }
    return saves;
  }
  static std::vector<std::string> Names(std::size_t count = SaveGroup::kSyncTogether) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) names.push_back("s" + std::to_string(i) + ".vlm");
    return names;
  }
  static int Count() { return static_cast<int>(SaveGroup::kSyncTogether); }
  int FileSyncs() const {
    return static_cast<int>(std::count(system_.calls.begin(), system_.calls.end(), std::string("fsync")));
  }

  TempDir dir_;
  SyncWatch system_;
};

// The syncs begin as the files are handed on, before the group is due; the
// commit then only renames and syncs the folder, and every file is synced
// exactly once.
TEST_F(EarlySyncTest, AFileSyncedEarlyIsNotSyncedAgain) {
  SaveGroup group(system_);
  auto saves = HandedOn(&group);
  ASSERT_TRUE(system_.WaitReturned(Count()));
  EXPECT_EQ(FileSyncs(), Count());
  system_.calls.clear();
  group.Commit();
  std::vector<std::string> expected(SaveGroup::kSyncTogether, "rename");
  expected.push_back("fsync folder");
  EXPECT_EQ(system_.calls, expected);
  for (const auto& d : saves) EXPECT_TRUE(d->saved) << d->reason;
  for (const std::string& name : Names()) EXPECT_EQ(ReadBytes(dir_ / name), "new " + name);
  EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
}

// Fewer files than a batch wait for their group's commit, which syncs them
// (each once) before it renames any.
TEST_F(EarlySyncTest, FilesShortOfABatchAreSyncedAtTheCommit) {
  SaveGroup group(system_);
  auto saves = HandedOn(&group, SaveGroup::kSyncTogether - 1);
  group.Commit();
  std::vector<std::string> expected(SaveGroup::kSyncTogether - 1, "fsync");
  expected.insert(expected.end(), SaveGroup::kSyncTogether - 1, "rename");
  expected.push_back("fsync folder");
  EXPECT_EQ(system_.calls, expected);
  for (const auto& d : saves) EXPECT_TRUE(d->saved) << d->reason;
  EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
}

// A commit that comes while the early syncs are still held waits for them,
// and renames nothing before every file is synced.
TEST_F(EarlySyncTest, ACommitWaitsForTheEarlySyncsStillRunning) {
  system_.Close();
  SaveGroup group(system_);
  auto saves = HandedOn(&group);
  ASSERT_TRUE(system_.WaitEntered(1));
  system_.calls.clear();
  std::thread opener([&] { system_.Open(); });
  group.Commit();
  opener.join();
  EXPECT_EQ(FileSyncs(), Count());  // each file once
  const auto firstRename = std::find(system_.calls.begin(), system_.calls.end(), std::string("rename"));
  EXPECT_EQ(std::count(firstRename, system_.calls.end(), std::string("fsync")), 0);
  EXPECT_EQ(std::count(firstRename, system_.calls.end(), std::string("rename")), Count());
  EXPECT_EQ(system_.ClosedUnder(), 0);
  for (const auto& d : saves) EXPECT_TRUE(d->saved) << d->reason;
}

// An early sync that fails fails that file alone, with the reason a failed
// sync at the commit gives: its old file stays and its temporary goes.
TEST_F(EarlySyncTest, AnEarlySyncThatFailsFailsThatFileAlone) {
  system_.Close();  // the fault is set before any sync begins
  SaveGroup group(system_);
  auto saves = HandedOn(&group);
  system_.fsyncErrno = EIO;
  system_.fsyncInode = [&] {
    struct stat info {};
    EXPECT_EQ(::fstat(saves[1]->save->Descriptor(), &info), 0);
    return info.st_ino;
  }();
  system_.Open();
  ASSERT_TRUE(system_.WaitReturned(Count()));
  group.Commit();
  EXPECT_EQ(FileSyncs(), Count());
  const std::vector<std::string> names = Names();
  for (std::size_t i = 0; i < saves.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(saves[i]->saved, i != 1) << saves[i]->reason;
    EXPECT_FALSE(saves[i]->placed);
    EXPECT_EQ(saves[i]->reason, i == 1 ? ErrorText(EIO) : "");
    EXPECT_EQ(ReadBytes(dir_ / names[i]), (i == 1 ? "old " : "new ") + names[i]);
  }
  EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
}

// An interruption while early syncs are queued or running: the group in
// flight is abandoned whole (every temporary removed, every old file
// whole), and no descriptor is closed under a sync that is still running.
TEST_F(EarlySyncTest, AnInterruptionAfterEarlySyncsRemovesEveryTemporary) {
  system_.Close();
  SaveGroup group(system_);
  auto saves = HandedOn(&group);
  ASSERT_TRUE(system_.WaitEntered(1));
  std::thread opener([&] { system_.Open(); });
  group.Abandon("interrupted");
  opener.join();
  EXPECT_EQ(system_.ClosedUnder(), 0);
  for (const auto& d : saves) {
    EXPECT_TRUE(d->done);
    EXPECT_FALSE(d->saved);
    EXPECT_FALSE(d->placed);
    EXPECT_EQ(d->reason, "interrupted");
  }
  for (const std::string& name : Names()) EXPECT_EQ(ReadBytes(dir_ / name), "old " + name);
  EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
  EXPECT_EQ(std::count(system_.calls.begin(), system_.calls.end(), std::string("rename")), 0);
}

// A save dropped with its early sync queued or running (a job's output lost
// to an exception) waits for it: nothing is left and nothing is touched after
// it is gone.
TEST_F(EarlySyncTest, ASaveDroppedWithItsSyncPendingLeavesNothing) {
  system_.Close();
  auto saves = HandedOn(nullptr);
  ASSERT_TRUE(system_.WaitEntered(1));
  std::thread opener([&] { system_.Open(); });
  saves.clear();
  opener.join();
  EXPECT_EQ(system_.ClosedUnder(), 0);
  EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
}

}  // namespace
}  // namespace orvanex
