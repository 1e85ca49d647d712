/*
 * Whole saves go through SaveFile into real temporary folders, over a file system that can be told
 * to fail at one step, and the tests then look at what is left on disk. A save takes one of two
 * routes: a temporary file renamed over the target, or a write in place where the target has other
 * hard links or its folder forbids new files. An unchanged inode or a makeTempCalls of 0 shows the
 * second route, and a count of folder entries shows that no temporary stayed behind.
 */
#include "save/OutputFile.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/FaultyFileSystem.h"
#include "tests/support/StatOf.h"
#include "tests/support/TempDir.h"

namespace orvanex {
namespace {

using test::FaultyFileSystem;
using test::ReadBytes;
using test::StatOf;
using test::TempDir;
using test::WriteBytes;

namespace fs = std::filesystem;

// Eleven bytes: longer than "old", and shorter than the 33 bytes the hard-link test starts from,
// so saves that grow and saves that shrink a file are both covered.
constexpr std::string_view kNew = "NEW CONTENT";

bool Save(FileSystem& system, const std::string& path) {
  return SaveFile(system, path, reinterpret_cast<const std::uint8_t*>(kNew.data()), kNew.size());
}

// Only the files the test made: no temporary file may be left behind.
std::size_t EntriesIn(const std::string& folder) {
  // The iterator leaves out "." and ".." and does not descend, so a subfolder counts as one entry.
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(OutputFile, NewFileGetsTheUsualModeLessTheUmask) {
  TempDir dir;
  FaultyFileSystem system;
  // 0666 less 027 leaves 0640. The mask is set on the test's file system, so the process's own
  // umask does not decide the result.
  system.umask = 027;
  ASSERT_TRUE(Save(system, dir / "song.vlm"));
  EXPECT_EQ(ReadBytes(dir / "song.vlm"), kNew);
  EXPECT_EQ(StatOf(dir / "song.vlm").st_mode & 07777, 0640u);
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(OutputFile, ReplacedFileKeepsItsMode) {
  TempDir dir;
  WriteBytes(dir / "song.vlm", "old");
  // The common umasks 022 and 077 would leave 0644 or 0600 of 0666, so finding 0604 afterwards
  // points to the old file's mode.
  ASSERT_EQ(::chmod((dir / "song.vlm").c_str(), 0604), 0);
  FaultyFileSystem system;
  ASSERT_TRUE(Save(system, dir / "song.vlm"));
  EXPECT_EQ(ReadBytes(dir / "song.vlm"), kNew);
  EXPECT_EQ(StatOf(dir / "song.vlm").st_mode & 07777, 0604u);
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(OutputFile, HardLinkedFileIsWrittenInPlace) {
  TempDir dir;
  WriteBytes(dir / "song.vlm", "old contents, longer than the new");
  ASSERT_EQ(::link((dir / "song.vlm").c_str(), (dir / "other.vlm").c_str()), 0);
  ino_t inode = StatOf(dir / "song.vlm").st_ino;
  FaultyFileSystem system;
  ASSERT_TRUE(Save(system, dir / "song.vlm"));
  // A rename would give song.vlm a new inode and leave other.vlm with the old bytes. Reading
  // exactly kNew through the other name also shows that the longer old contents were cut to 11
  // bytes.
  EXPECT_EQ(StatOf(dir / "song.vlm").st_ino, inode);
  EXPECT_EQ(ReadBytes(dir / "other.vlm"), kNew);
  EXPECT_EQ(system.makeTempCalls, 0);
}

TEST(OutputFile, SymbolicLinksAreFollowedAndKept) {
  TempDir dir;
  fs::create_directory(dir / "real");
  WriteBytes(dir / "real/target.vlm", "old");
  fs::create_symlink("real/target.vlm", dir / "song.vlm");
  FaultyFileSystem system;
  ASSERT_TRUE(Save(system, dir / "song.vlm"));
  // This holds only if StatOf looks at the link itself, since a stat that follows links never
  // reports one.
  EXPECT_TRUE(S_ISLNK(StatOf(dir / "song.vlm").st_mode));
  EXPECT_EQ(ReadBytes(dir / "real/target.vlm"), kNew);
  EXPECT_EQ(EntriesIn(dir / "real"), 1u);
}

TEST(OutputFile, DanglingLinkCreatesTheFileItNames) {
  TempDir dir;
  fs::create_directory(dir / "real");
  fs::create_symlink("real/new.vlm", dir / "song.vlm");
  FaultyFileSystem system;
  ASSERT_TRUE(Save(system, dir / "song.vlm"));
  EXPECT_TRUE(S_ISLNK(StatOf(dir / "song.vlm").st_mode));
  EXPECT_EQ(ReadBytes(dir / "real/new.vlm"), kNew);
}

TEST(OutputFile, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  // Opening a FIFO for writing can block until a reader comes, so its type has to be known before
  // such an open.
  ASSERT_EQ(::mkfifo((dir / "fifo.vlm").c_str(), 0666), 0);
  fs::create_directory(dir / "folder.vlm");
  WriteBytes(dir / "plain", "x");
  fs::create_symlink("loop.vlm", dir / "loop.vlm");
  FaultyFileSystem system;
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"FIFO", dir / "fifo.vlm"},
      {"folder", dir / "folder.vlm"},
      {"parent is a regular file", dir / "plain/song.vlm"},
      {"missing folder", dir / "missing/song.vlm"},
      {"link loop", dir / "loop.vlm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Save(system, c.path));
  }
  // A rename would quietly put a regular file where the FIFO was, so the refusal alone is not
  // enough: the type is checked too.
  EXPECT_TRUE(S_ISFIFO(StatOf(dir / "fifo.vlm").st_mode));
  EXPECT_TRUE(S_ISDIR(StatOf(dir / "folder.vlm").st_mode));
  EXPECT_EQ(system.makeTempCalls, 0);
}

TEST(OutputFile, AFailedSaveKeepsTheOldFileWhole) {
  struct Case {
    const char* name;
    void (*inject)(FaultyFileSystem&);
  };
  const Case cases[] = {
      {"no space on the first write",
       [](FaultyFileSystem& s) {
         s.writeErrno = ENOSPC;
         s.writeLimit = 0;
       }},
      {"no space halfway",
       [](FaultyFileSystem& s) {
         s.writeErrno = ENOSPC;
         // Below the 11 bytes of kNew, so the fault strikes after part of the data is written.
         s.writeLimit = 4;
       }},
      {"sync fails", [](FaultyFileSystem& s) { s.fsyncErrno = EIO; }},
      {"rename fails", [](FaultyFileSystem& s) { s.renameErrno = EXDEV; }},
      {"mode cannot be set", [](FaultyFileSystem& s) { s.fchmodErrno = EIO; }},
      // Only a lack of permission falls back to writing in place.
      {"read-only file system", [](FaultyFileSystem& s) { s.makeTempErrno = EROFS; }},
      {"no space for a new file", [](FaultyFileSystem& s) { s.makeTempErrno = ENOSPC; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder and file system of its own for each case, so no fault or leftover carries over to
    // the next.
    TempDir dir;
    WriteBytes(dir / "song.vlm", "old");
    FaultyFileSystem system;
    c.inject(system);
    EXPECT_FALSE(Save(system, dir / "song.vlm"));
    EXPECT_EQ(ReadBytes(dir / "song.vlm"), "old");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
  }
}

TEST(OutputFile, AFolderWithoutWritePermissionFallsBackToWritingInPlace) {
  for (int error : {EACCES, EPERM}) {
    SCOPED_TRACE(error);
    TempDir dir;
    WriteBytes(dir / "song.vlm", "old");
    // The same inode after the save tells a write in place from a replacement, which would have
    // the right contents as well.
    ino_t inode = StatOf(dir / "song.vlm").st_ino;
    FaultyFileSystem system;
    system.makeTempErrno = error;
    EXPECT_TRUE(Save(system, dir / "song.vlm"));
    EXPECT_EQ(ReadBytes(dir / "song.vlm"), kNew);
    EXPECT_EQ(StatOf(dir / "song.vlm").st_ino, inode);
  }
}

}  // namespace
}  // namespace orvanex
