/*
 * A SaveStream is opened on a path, takes blocks at a movable position, and changes what readers
 * of the target see only at Commit; Abandon or destruction discards the work. SaveFile, used by
 * many tests here, does a whole save in one call. The data waits in a locked temporary beside the
 * target, or in an unnamed staging file when a hard-linked target must be rewritten in place. The
 * tests inject a fault or arrange links, owners and locks, then check the target, the reported
 * reason and leftover temporaries. The fixture's file system keeps its faults and counters until a
 * test resets them.
 */
#include "save/SaveStream.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "save/OutputFile.h"
#include "save/StaleTemporaries.h"
#include "tests/support/ChildProcess.h"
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

// The names in `folder` that a save's temporary file would have.
std::vector<std::string> TemporariesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Matches the prefix alone, so it also lists names that IsTemporaryName would turn down, such
    // as ".orvanex-Ab12"; the clean-up test relies on seeing those survive.
    if (name.rfind(".orvanex-", 0) == 0) found.push_back(name);
  }
  return found;
}

bool Put(SaveStream& stream, std::string_view bytes, std::string* reason) {
  return stream.Write(bytes.data(), bytes.size(), reason);
}

// The letters a to w repeat every 23 bytes. As 23 divides neither a power of two nor the 7000-byte
// pieces written below (7000 % 23 is 8), a block put one block too early or late does not match.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

class SaveStreamTest : public ::testing::Test {
 protected:
  // The record of cleaned folders belongs to the process, not to a stream, so it would carry over
  // from one test to the next.
  void SetUp() override { ForgetCleanedFolders(); }
  TempDir dir_;
  FaultyFileSystem system_;
  std::string reason_;
};

TEST_F(SaveStreamTest, BlocksReplaceTheOldFileOnlyAtCommit) {
  WriteBytes(dir_ / "song.wav", "old");
  SaveStream stream(system_);
  ASSERT_TRUE(stream.Open(dir_ / "song.wav", &reason_)) << reason_;
  ASSERT_TRUE(Put(stream, "HDR0", &reason_));
  ASSERT_TRUE(Put(stream, "block one,", &reason_));
  ASSERT_TRUE(Put(stream, "block two", &reason_));
  // A writer patching its header after the data.
  stream.Seek(0);
  ASSERT_TRUE(Put(stream, "HDR1", &reason_));
  // Seeking back and writing 4 bytes moves the position only: the size stays at 4 + 10 + 9 = 23,
  // the furthest byte written.
  EXPECT_EQ(stream.Position(), 4u);
  EXPECT_EQ(stream.Size(), 23u);
  EXPECT_EQ(ReadBytes(dir_ / "song.wav"), "old");
  ASSERT_EQ(TemporariesIn(dir_.Path()).size(), 1u);
  ASSERT_TRUE(stream.Commit(&reason_)) << reason_;
  EXPECT_EQ(ReadBytes(dir_ / "song.wav"), "HDR1block one,block two");
  EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
}

TEST_F(SaveStreamTest, AbandonedOrDestroyedStreamsLeaveNothing) {
  WriteBytes(dir_ / "a.vlm", "old a");
  {
    SaveStream stream(system_);
    ASSERT_TRUE(stream.Open(dir_ / "a.vlm", &reason_));
    ASSERT_TRUE(Put(stream, "new", &reason_));
    stream.Abandon();
    EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
  }
  {
    // Neither Commit nor Abandon is called here, so the destructor at the end of the scope has to
    // remove the temporary. There was no b.vlm before, so none may appear.
    SaveStream stream(system_);
    ASSERT_TRUE(stream.Open(dir_ / "b.vlm", &reason_));
    ASSERT_TRUE(Put(stream, "new", &reason_));
  }
  EXPECT_EQ(ReadBytes(dir_ / "a.vlm"), "old a");
  EXPECT_FALSE(fs::exists(dir_ / "b.vlm"));
  EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
}

TEST_F(SaveStreamTest, TheTemporaryIsLockedForItsWholeLife) {
  SaveStream stream(system_);
  ASSERT_TRUE(stream.Open(dir_ / "song.vlm", &reason_));
  const std::vector<std::string> names = TemporariesIn(dir_.Path());
  ASSERT_EQ(names.size(), 1u);
  // The names that saves create and the names the clean-up recognises must agree, or stale
  // temporaries would never be collected.
  EXPECT_TRUE(IsTemporaryName(names[0]));
  // flock locks belong to the open file, so a second open is another locker.
  const int other = ::open((dir_ / names[0]).c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  // LOCK_NB is essential: the stream in this same thread holds the lock, so a waiting flock would
  // never return.
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), -1);
  EXPECT_EQ(errno, EWOULDBLOCK);
  ::close(other);
  // Nor does a clean-up in the same folder take it.
  ForgetCleanedFolders();
  RemoveStaleTemporaries(system_, dir_.Path());
  EXPECT_EQ(TemporariesIn(dir_.Path()), names);
  ASSERT_TRUE(Put(stream, "x", &reason_));
  ASSERT_TRUE(stream.Commit(&reason_));
}

TEST_F(SaveStreamTest, ATemporaryTakenByACleanUpIsMadeAgain) {
  // Another run's clean-up may lock and remove a fresh temporary in the
  // instant between mkstemp and flock.
  system_.afterMakeTemp = [this](const char* path) {
    // The counter already reads 1 when the hook runs for the first temporary, so only that one
    // loses its name. Its descriptor would still take writes, but nothing would be left to rename;
    // the save has to notice and make a second, which gives the count of 2.
    if (system_.makeTempCalls == 1) ::unlink(path);
  };
  ASSERT_TRUE(SaveFile(system_, dir_ / "song.vlm", reinterpret_cast<const std::uint8_t*>("new"), 3, &reason_))
      << reason_;
  EXPECT_EQ(system_.makeTempCalls, 2);
  EXPECT_EQ(ReadBytes(dir_ / "song.vlm"), "new");
  EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
}

TEST_F(SaveStreamTest, StaleTemporariesOfThisUserAreRemovedAndNothingElse) {
  fs::create_directory(dir_ / "out");
  const std::string out = dir_ / "out";
  const auto make = [&](const char* name) {
    WriteBytes(out + "/" + name, "left by a killed run");
    return out + "/" + name;
  };
  // A name fits when six letters or digits follow the prefix. The files below each miss one
  // condition for removal: the form of the name, the owner, a single link, being a regular file,
  // or being unlocked.
  make(".orvanex-AbC123");  // stale: removed
  make(".orvanex-zz9ZZ9");  // stale: removed
  const std::string held = make(".orvanex-Held01");
  make(".orvanex-Ab12");     // too short
  make(".orvanex-Abc1234");  // too long
  make(".orvanex-ab_12-");   // characters mkstemp never uses
  make("orvanex-AbC123");    // no leading dot
  const std::string foreign = make(".orvanex-Other1");
  // Giving a file to another user needs privilege, so this test must run as root.
  ASSERT_EQ(::chown(foreign.c_str(), 1234, 1234), 0);
  const std::string linked = make(".orvanex-Linkd1");
  ASSERT_EQ(::link(linked.c_str(), (out + "/second").c_str()), 0);
  // The link's target does not exist, and the entry must be judged as a link rather than followed.
  fs::create_symlink("elsewhere", out + "/.orvanex-Symln1");
  fs::create_directory(out + "/.orvanex-Folder");
  const int holder = ::open(held.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  // The lock lasts as long as this descriptor is open, so it is closed only after the checks.
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);  // a live writer

  // No clean-up is called directly: saving into the folder is what sets it off.
  ASSERT_TRUE(SaveFile(system_, out + "/song.vlm", reinterpret_cast<const std::uint8_t*>("new"), 3, &reason_));
  std::vector<std::string> left = TemporariesIn(out);
  // Directory order is unspecified. In the sorted list capitals come before small letters, which
  // puts "ab_12-" last.
  std::sort(left.begin(), left.end());
  const std::vector<std::string> expected = {".orvanex-Ab12",   ".orvanex-Abc1234", ".orvanex-Folder",
                                             ".orvanex-Held01", ".orvanex-Linkd1",  ".orvanex-Other1",
                                             ".orvanex-Symln1", ".orvanex-ab_12-"};
  EXPECT_EQ(left, expected);
  // Without the leading dot TemporariesIn does not list this file, so it is checked separately.
  EXPECT_TRUE(fs::exists(out + "/orvanex-AbC123"));
  ::close(holder);
}

TEST_F(SaveStreamTest, WithoutLocksTheSaveWorksAndTheCleanUpRemovesNothing) {
  // A network file system without flock: nothing can tell a live writer's
  // temporary from a stale one, so none is taken.
  WriteBytes(dir_ / ".orvanex-AbC123", "left by a killed run");
  // The fault hits both users of flock, which must react differently: the save carries on without
  // its lock, while the clean-up leaves the file alone.
  system_.flockErrno = ENOLCK;
  ASSERT_TRUE(SaveFile(system_, dir_ / "song.vlm", reinterpret_cast<const std::uint8_t*>("new"), 3, &reason_))
      << reason_;
  EXPECT_EQ(ReadBytes(dir_ / "song.vlm"), "new");
  EXPECT_EQ(TemporariesIn(dir_.Path()), std::vector<std::string>{".orvanex-AbC123"});
}

TEST_F(SaveStreamTest, HardLinkedFileIsReplacedInPlaceOnlyAtCommit) {
  // Larger than one copy block, shorter and longer than the old contents.
  for (const std::size_t oldSize : {std::size_t{10}, std::size_t{300000}}) {
    SCOPED_TRACE(oldSize);
    WriteBytes(dir_ / "song.vlm", std::string(oldSize, 'o'));
    ASSERT_EQ(::link((dir_ / "song.vlm").c_str(), (dir_ / "other.vlm").c_str()), 0);
    const ino_t inode = StatOf(dir_ / "song.vlm").st_ino;
    const std::string contents = Pattern(150000);
    SaveStream stream(system_);
    ASSERT_TRUE(stream.Open(dir_ / "song.vlm", &reason_)) << reason_;
    // Makes 22 writes: 21 of 7000 bytes and a last one of 3000, as substr stops at the end of the
    // string.
    for (std::size_t at = 0; at < contents.size(); at += 7000)
      ASSERT_TRUE(Put(stream, std::string_view(contents).substr(at, 7000), &reason_));
    // The target's own inode must not change before Commit, because the other name shows each
    // write to it at once.
    EXPECT_EQ(ReadBytes(dir_ / "other.vlm"), std::string(oldSize, 'o'));
    ASSERT_TRUE(stream.Commit(&reason_)) << reason_;
    EXPECT_EQ(StatOf(dir_ / "song.vlm").st_ino, inode);
    EXPECT_EQ(ReadBytes(dir_ / "other.vlm"), contents);
    EXPECT_EQ(system_.makeTempCalls, 0);
    EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
    // The link call of the next round would fail if this name were still there.
    fs::remove(dir_ / "other.vlm");
  }
}

TEST_F(SaveStreamTest, AFailedInPlaceWriteLeavesTheOldContentsUntouched) {
  // The contents saved below are 9000 bytes over these 5000, so the target has to grow by a tail
  // of 4000 bytes. In each case the failure must come before any of the old 5000 is overwritten.
  const std::string oldContents(5000, 'o');
  struct Case {
    const char* name;
    void (*inject)(FaultyFileSystem&, ino_t target);
  };
  const Case cases[] = {
      {"no space to reserve", [](FaultyFileSystem& s, ino_t) { s.fallocateErrno = ENOSPC; }},
      {"file-size limit on the new tail",
       [](FaultyFileSystem& s, ino_t target) {
         s.fallocateErrno = EOPNOTSUPP;  // no reservation: the tail itself is the test
         s.writeErrno = EFBIG;
         s.writeLimit = 100;
         // Limits the fault to writes on the target, so staging the 9000 bytes succeeds and the
         // failure comes in the tail, after at most 100 of its 4000 bytes.
         s.writeInode = target;
       }},
      {"no space for the staged copy",
       [](FaultyFileSystem& s, ino_t) {
         s.writeErrno = ENOSPC;
         // No inode is named here, so the first write of the save already fails, and that one goes
         // to the staging file.
         s.writeLimit = 0;
       }},
      {"no unnamed staging file", [](FaultyFileSystem& s, ino_t) { s.openUnnamedErrno = EMFILE; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "song.vlm", oldContents);
    ASSERT_EQ(::link((dir / "song.vlm").c_str(), (dir / "other.vlm").c_str()), 0);
    FaultyFileSystem system;
    c.inject(system, StatOf(dir / "song.vlm").st_ino);
    const std::string contents = Pattern(9000);
    std::string reason;
    EXPECT_FALSE(SaveFile(system, dir / "song.vlm", reinterpret_cast<const std::uint8_t*>(contents.data()),
                          contents.size(), &reason));
    EXPECT_FALSE(reason.empty());
    // The whole string is compared, so a partly written tail left beyond byte 5000 would show as
    // well.
    EXPECT_EQ(ReadBytes(dir / "other.vlm"), oldContents);
  }
}

TEST_F(SaveStreamTest, WithoutFallocateTheTailIsWrittenFirst) {
  WriteBytes(dir_ / "song.vlm", "old");
  ASSERT_EQ(::link((dir_ / "song.vlm").c_str(), (dir_ / "other.vlm").c_str()), 0);
  // The file grows from 3 to 11 bytes. Without a reservation, writing the 8 new bytes at the end
  // is what proves there is room, before the first 3 are overwritten.
  system_.fallocateErrno = EOPNOTSUPP;
  ASSERT_TRUE(SaveFile(system_, dir_ / "song.vlm", reinterpret_cast<const std::uint8_t*>("NEW CONTENT"), 11, &reason_));
  EXPECT_EQ(ReadBytes(dir_ / "other.vlm"), "NEW CONTENT");
}

TEST_F(SaveStreamTest, AFolderThatForbidsNewFilesGetsNothingLeftOnFailure) {
  // Where no temporary can be made, a new file is made in place; a failed
  // save removes it again.
  system_.makeTempErrno = EACCES;
  system_.writeErrno = ENOSPC;
  // Making the file succeeds and the first write fails, so an empty song.vlm exists for a moment
  // and has to be removed again.
  system_.writeLimit = 0;
  EXPECT_FALSE(SaveFile(system_, dir_ / "song.vlm", reinterpret_cast<const std::uint8_t*>("new"), 3, &reason_));
  EXPECT_EQ(reason_, "No space left on device");
  EXPECT_FALSE(fs::exists(dir_ / "song.vlm"));
}

TEST_F(SaveStreamTest, DurableBeforeItReportsSuccess) {
  ASSERT_TRUE(SaveFile(system_, dir_ / "song.vlm", reinterpret_cast<const std::uint8_t*>("new"), 3, &reason_));
  // The order matters: if the rename reached the disk before the data, a crash could leave the
  // name on an incomplete file. The folder comes last because its sync is what makes the rename
  // durable.
  EXPECT_EQ(system_.calls, (std::vector<std::string>{"fsync", "rename", "fsync folder"}));

  // In place: the file is synced; a new file's folder too.
  system_.calls.clear();
  // The second link sends the next save of song.vlm in place. No folder entry changes then, so
  // syncing the file alone is enough.
  ASSERT_EQ(::link((dir_ / "song.vlm").c_str(), (dir_ / "other.vlm").c_str()), 0);
  ASSERT_TRUE(SaveFile(system_, dir_ / "song.vlm", reinterpret_cast<const std::uint8_t*>("newer"), 5, &reason_));
  EXPECT_EQ(system_.calls, (std::vector<std::string>{"fsync"}));
  system_.calls.clear();
  // With no temporary allowed, new.vlm is created directly under its own name. That adds a folder
  // entry, so the folder is synced too.
  system_.makeTempErrno = EPERM;
  ASSERT_TRUE(SaveFile(system_, dir_ / "new.vlm", reinterpret_cast<const std::uint8_t*>("new"), 3, &reason_));
  EXPECT_EQ(system_.calls, (std::vector<std::string>{"fsync", "fsync folder"}));

  // A folder that cannot be synced is a failed save, after the rename: the
  // new file is in place, and the save says so.
  system_.makeTempErrno = 0;
  system_.folderFsyncErrno = EIO;
  bool placed = false;
  EXPECT_FALSE(SaveFile(system_, dir_ / "third.vlm", reinterpret_cast<const std::uint8_t*>("new"), 3, &reason_,
                        std::nullopt, &placed));
  EXPECT_EQ(reason_, "Input/output error");
  EXPECT_TRUE(placed);
  EXPECT_EQ(ReadBytes(dir_ / "third.vlm"), "new");
  EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
  // A failed file sync comes before the rename: nothing is in place.
  system_.folderFsyncErrno = 0;
  system_.fsyncErrno = EIO;
  EXPECT_FALSE(SaveFile(system_, dir_ / "fourth.vlm", reinterpret_cast<const std::uint8_t*>("new"), 3, &reason_,
                        std::nullopt, &placed));
  // The save before left placed true, so this also shows that a failed save sets it back instead
  // of leaving the caller's old value.
  EXPECT_FALSE(placed);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "fourth.vlm"));
  system_.fsyncErrno = 0;

  // The folder is opened before anything changes: without a descriptor
  // for it the old file stays, rather than being replaced unsynced.
  system_.folderFsyncErrno = 0;
  // song.vlm still has other.vlm as a second link, so the folder must be opened even for a save in
  // place.
  system_.openFolderErrno = EMFILE;
  EXPECT_FALSE(SaveFile(system_, dir_ / "song.vlm", reinterpret_cast<const std::uint8_t*>("third"), 5, &reason_));
  EXPECT_EQ(reason_, "Too many open files");
  EXPECT_EQ(ReadBytes(dir_ / "song.vlm"), "newer");
  EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
}

TEST_F(SaveStreamTest, RootKeepsTheOwnerGroupAndModeOfAReplacedFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  WriteBytes(dir_ / "song.vlm", "old");
  ASSERT_EQ(::chown((dir_ / "song.vlm").c_str(), 1234, 5678), 0);
  ASSERT_EQ(::chmod((dir_ / "song.vlm").c_str(), 0640), 0);
  ASSERT_TRUE(SaveFile(system_, dir_ / "song.vlm", reinterpret_cast<const std::uint8_t*>("new"), 3, &reason_));
  const struct stat info = StatOf(dir_ / "song.vlm");
  EXPECT_EQ(info.st_uid, 1234u);
  EXPECT_EQ(info.st_gid, 5678u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // If the owner cannot be given back, the old file stays.
  system_.fchownErrno = EPERM;
  EXPECT_FALSE(SaveFile(system_, dir_ / "song.vlm", reinterpret_cast<const std::uint8_t*>("newer"), 5, &reason_));
  EXPECT_EQ(ReadBytes(dir_ / "song.vlm"), "new");

  // Anyone else's replacement is theirs: no owner change is tried.
  system_ = FaultyFileSystem();
  // Only the reported user changes; the process is still root, so the save itself can succeed. The
  // fresh file system above also starts fchownCalls again at 0.
  system_.euid = 1000;
  ASSERT_TRUE(SaveFile(system_, dir_ / "song.vlm", reinterpret_cast<const std::uint8_t*>("newer"), 5, &reason_));
  EXPECT_EQ(system_.fchownCalls, 0);
}

// A POSIX access ACL in its extended-attribute form: version 2, then
// (tag, permissions, id) entries, little-endian, sorted by tag.
std::string AccessAcl() {
  std::string bytes;
  const auto put = [&](std::uint32_t value, int width) {
    // Lowest byte first: put(2, 4) appends 02 00 00 00. The whole value is 4 bytes of version and
    // five entries of 8, 44 in all.
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  put(2, 4);
  // Fills the id field of entries that name nobody; only the second entry below carries a real id,
  // 1234.
  const std::uint32_t kUndefined = 0xFFFFFFFF;
  const struct {
    std::uint16_t tag, permissions;
    std::uint32_t id;
  } entries[] = {
      {0x01, 6, kUndefined}, {0x02, 4, 1234}, {0x04, 4, kUndefined}, {0x10, 4, kUndefined}, {0x20, 0, kUndefined}};
  for (const auto& e : entries) {
    put(e.tag, 2);
    put(e.permissions, 2);
    put(e.id, 4);
  }
  return bytes;
}

std::string XattrOf(const std::string& path, const char* name) {
  char value[512];
  const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  // Built from the returned length because the ACL value contains zero bytes. A failure gives
  // "(none)", and so does a value over 512 bytes, which getxattr refuses to cut short.
  return n < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(n));
}

TEST_F(SaveStreamTest, ExtendedAttributesAndAclsAreCopied) {
  const std::string song = dir_ / "song.vlm";
  WriteBytes(song, "old");
  const std::string acl = AccessAcl();
  if (::setxattr(song.c_str(), "user.orvanex.origin", "dropped", 7, 0) != 0 ||
      ::setxattr(song.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "the temporary folder's file system has no user attributes or ACLs: " << ErrorText(errno);
  ASSERT_TRUE(SaveFile(system_, song, reinterpret_cast<const std::uint8_t*>("new"), 3, &reason_)) << reason_;
  EXPECT_EQ(ReadBytes(song), "new");
  EXPECT_EQ(XattrOf(song, "user.orvanex.origin"), "dropped");
  EXPECT_EQ(XattrOf(song, "system.posix_acl_access"), acl);

  // An attribute that cannot be copied fails the save instead of being dropped silently, and the
  // old file stays.
  system_.fsetxattrErrno = EIO;
  EXPECT_FALSE(SaveFile(system_, song, reinterpret_cast<const std::uint8_t*>("newer"), 5, &reason_));
  EXPECT_EQ(ReadBytes(song), "new");
  EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
}

TEST_F(SaveStreamTest, LinksInASharedStickyFolderObeyTheProtectedLinkRule) {
  // Like /tmp: sticky and world-writable, owned by root.
  const std::string shared = dir_ / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  fs::create_directory(dir_ / "home");
  WriteBytes(dir_ / "home/precious", "keep me");
  fs::create_symlink(dir_ / "home/precious", shared + "/song.vlm");
  // lchown changes the link itself, whereas chown would follow it and give away the precious file.
  // From here on the link belongs to 1234 in every case.
  ASSERT_EQ(::lchown((shared + "/song.vlm").c_str(), 1234, 1234), 0);
  const auto save = [&](FileSystem& system) {
    return SaveFile(system, shared + "/song.vlm", reinterpret_cast<const std::uint8_t*>("new"), 3, &reason_);
  };
  struct Case {
    const char* name;
    uid_t follower;
    uid_t folderOwner;
    bool followed;
  };
  // The link is followed when its owner, 1234, is either the follower or the owner of the folder.
  // In the first case both of those are 0, so it is refused.
  const Case cases[] = {
      {"another user's link", 0, 0, false},
      {"the follower's own link", 1234, 0, true},
      {"the folder owner's link", 0, 1234, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A followed link overwrites this file, so each case puts the contents back before it starts.
    WriteBytes(dir_ / "home/precious", "keep me");
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, 0), 0);
    FaultyFileSystem system;
    system.euid = c.follower;
    EXPECT_EQ(save(system), c.followed) << reason_;
    EXPECT_EQ(ReadBytes(dir_ / "home/precious"), c.followed ? "new" : "keep me");
    if (!c.followed) {
      EXPECT_EQ(reason_, "Permission denied");
    }
  }
  // Not sticky: followed whoever owns it.
  ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
  EXPECT_TRUE(save(system_)) << reason_;
}

TEST_F(SaveStreamTest, NeverWritesTheRefusedFile) {
  WriteBytes(dir_ / "song.vlm", "the input");
  ASSERT_EQ(::link((dir_ / "song.vlm").c_str(), (dir_ / "alias.vlm").c_str()), 0);
  fs::create_symlink("song.vlm", dir_ / "link.vlm");
  const struct stat input = StatOf(dir_ / "song.vlm");
  for (const char* name : {"song.vlm", "alias.vlm", "link.vlm"}) {
    SCOPED_TRACE(name);
    SaveStream stream(system_);
    // Must come before Open, which is where the target is resolved and compared. The identity is
    // device and inode, so the name itself, the hard link and the symbolic link are all caught,
    // and no temporary is made.
    stream.Refuse(FileId{input.st_dev, input.st_ino});
    EXPECT_FALSE(stream.Open(dir_ / name, &reason_));
    EXPECT_EQ(reason_, "The output is the input file");
  }
  EXPECT_EQ(ReadBytes(dir_ / "song.vlm"), "the input");
  EXPECT_TRUE(TemporariesIn(dir_.Path()).empty());
}

TEST_F(SaveStreamTest, ReasonsAreTheSystemsWords) {
  fs::create_directory(dir_ / "folder.vlm");
  ASSERT_EQ(::mkfifo((dir_ / "fifo.vlm").c_str(), 0666), 0);
  fs::create_symlink("loop.vlm", dir_ / "loop.vlm");
  WriteBytes(dir_ / "plain", "x");
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {dir_ / "folder.vlm", "Not a regular file"},
      {dir_ / "fifo.vlm", "Not a regular file"},
      {dir_ / "missing/song.vlm", "No such file or directory"},
      {dir_ / "plain/song.vlm", "Not a directory"},
      {dir_ / "loop.vlm", "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SaveStream stream(system_);
    EXPECT_FALSE(stream.Open(c.path, &reason_));
    EXPECT_EQ(reason_, c.reason);
  }
  // EMFILE is not a lack of permission, so Open does not fall back to writing in place but reports
  // it as it is.
  system_.makeTempErrno = EMFILE;
  SaveStream stream(system_);
  EXPECT_FALSE(stream.Open(dir_ / "song.vlm", &reason_));
  EXPECT_EQ(reason_, "Too many open files");
}

TEST_F(SaveStreamTest, ResolvesRelativePathsAndDotsLikeTheKernel) {
  fs::create_directories(dir_ / "a/b");
  fs::create_symlink("a/b", dir_ / "ab");
  fs::create_symlink("../missing.vlm", dir_ / "a/b/dangling.vlm");
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_.Path());
  SaveStream stream(system_);
  // Kept in a variable because a failed ASSERT returns at once, which would leave the whole
  // process in the temporary folder. The path resolves step by step: ab leads to a/b, ".." to a,
  // then b to a/b, and the link's "../missing.vlm" to a/missing.vlm.
  const bool opened = stream.Open("ab/../b/./dangling.vlm", &reason_);
  fs::current_path(cwd);
  ASSERT_TRUE(opened) << reason_;
  // "ab/.." is "a", since the link is followed before "..".
  EXPECT_EQ(stream.Target().path, fs::canonical(dir_ / "a").string() + "/missing.vlm");
  ASSERT_TRUE(Put(stream, "x", &reason_));
  // The working folder has been changed back by now, so Commit succeeds only if the relative path
  // was fully resolved in Open.
  ASSERT_TRUE(stream.Commit(&reason_));
  EXPECT_EQ(ReadBytes(dir_ / "a/missing.vlm"), "x");
}

TEST_F(SaveStreamTest, AFullFileSystemKeepsTheOldFileAndLeavesNoTemporary) {
  // A real full disk: a 64 KiB tmpfs in a child with a mount namespace.
  const std::string small = dir_ / "small";
  fs::create_directory(small);
  // The body runs in a child process, where a failed EXPECT would not count in this one. It
  // therefore returns a number of its own for each failed check, 10 to 16, and 0 when all hold.
  const int status = test::RunOnSmallTmpfs(small, 64 * 1024, [&] {
    ForgetCleanedFolders();
    WriteBytes(small + "/song.vlm", "old");
    WriteBytes(small + "/linked.vlm", "old linked");
    if (::link((small + "/linked.vlm").c_str(), (small + "/second.vlm").c_str()) != 0) return 10;
    // 200 KiB cannot fit in the 64 KiB file system, so both saves must run out of space, and a
    // true result from SaveFile is the error here.
    const std::string big = Pattern(200 * 1024);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(big.data());
    std::string reason;
    FileSystem real;
    if (SaveFile(real, small + "/song.vlm", bytes, big.size(), &reason)) return 11;
    if (reason != "No space left on device") return 12;
    if (ReadBytes(small + "/song.vlm") != "old") return 13;
    // linked.vlm has a second name, so this save takes the in-place route, where running out of
    // space must not have touched the shared contents.
    if (SaveFile(real, small + "/linked.vlm", bytes, big.size(), &reason)) return 14;
    if (ReadBytes(small + "/second.vlm") != "old linked") return 15;
    if (!TemporariesIn(small).empty()) return 16;
    return 0;
  });
  if (status == test::kNoTmpfs) GTEST_SKIP() << "this process may not mount a tmpfs in a namespace of its own";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace orvanex
