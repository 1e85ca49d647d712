// The claims of a run's outputs: known by the file each save leaves, and
// only while it stands where it was saved, so that an inode freed by a
// replacement and reused by another program's file refuses nothing.
#include "job/OutputClaims.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/TempDir.h"

namespace orvanex {
namespace {

class OutputClaimsTest : public testing::Test {
 protected:
  SaveTarget At(const std::string& name) const { return {dir / name, dir.Path(), name}; }
  FileId Make(const std::string& name) const {
    test::WriteBytes(dir / name, name);
    return IdOf(name);
  }
  FileId IdOf(const std::string& name) const {
    struct stat info {};
    EXPECT_EQ(::stat((dir / name).c_str(), &info), 0);
    return {info.st_dev, info.st_ino};
  }
  test::TempDir dir;
};

TEST_F(OutputClaimsTest, AClaimIsKnownByTheFileItsSaveLeftWhileItStandsThere) {
  OutputClaims claims;
  const FileId replaced{1, 100};  // freed by the save's rename
  const FileId a = Make("a.vlm");
  EXPECT_TRUE(claims.Claim(At("a.vlm"), replaced, a));
  // The same path again, however reached.
  EXPECT_FALSE(claims.Claim(At("a.vlm"), a, FileId{1, 200}));
  // A hard link to the file the first save left.
  std::filesystem::create_hard_link(dir / "a.vlm", dir / "link.vlm");
  EXPECT_FALSE(claims.Claim(At("link.vlm"), a, FileId{1, 300}));
  // A file that has the replaced file's inode now (taken by another
  // batch's output in the same folder) is not this run's.
  EXPECT_TRUE(claims.Claim(At("b.vlm"), replaced, Make("b.vlm")));
  // Nor is the first save's inode once another program has replaced a.vlm:
  // wherever that inode turns up, it is someone else's file.
  std::filesystem::remove(dir / "a.vlm");
  test::WriteBytes(dir / "a.vlm", "another program's");
  EXPECT_TRUE(claims.Claim(At("c.vlm"), a, Make("c.vlm")));
  // A new file has nothing to compare but its path.
  EXPECT_TRUE(claims.Claim(At("d.vlm"), std::nullopt, FileId{1, 500}));
  EXPECT_FALSE(claims.Claim(At("d.vlm"), std::nullopt, FileId{1, 600}));
}

}  // namespace
}  // namespace orvanex
