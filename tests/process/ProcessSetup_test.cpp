/*
 * Checks two setup steps that act on the whole process: filling closed standard descriptors and
 * surviving the file size limit. The steps run through RunInChild, so that closed descriptors,
 * signal handling and the lowered limit do not carry over into later tests. Each child body
 * returns 0 on success and a different number for each check that fails, which the parent then
 * compares with 0.
 */
#include "process/ProcessSetup.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace orvanex {
namespace {

bool IsDevNull(int fd) {
  struct stat info {};
  struct stat null {};
  return ::fstat(fd, &info) == 0 && ::stat("/dev/null", &null) == 0 && S_ISCHR(info.st_mode) &&
         info.st_rdev == null.st_rdev;
}

TEST(ProcessSetup, ClosedStandardDescriptorsBecomeDevNull) {
  struct Case {
    const char* name;
    int closed[3];
  };
  const Case cases[] = {{"standard output", {1, -1, -1}}, {"all three", {0, 1, 2}}, {"input and error", {0, 2, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = test::RunInChild([&] {
      for (const int fd : c.closed)
        if (fd >= 0) ::close(fd);
      if (!OpenStandardDescriptors()) return 1;
      for (const int fd : c.closed)
        if (fd >= 0 && !IsDevNull(fd)) return 2;
      // The next file opened gets a number above the standard three.
      const int next = ::open("/dev/null", O_RDONLY);
      // open gives the lowest free number, so a result of 0 to 2 would reveal a standard
      // descriptor still closed.
      return next > 2 ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
  }
  // Open descriptors are left alone.
  const int status = test::RunInChild([] {
    struct stat before {};
    ::fstat(1, &before);
    if (!OpenStandardDescriptors()) return 1;
    struct stat after {};
    ::fstat(1, &after);
    return before.st_ino == after.st_ino && before.st_dev == after.st_dev ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
}

TEST(ProcessSetup, AFileSizeLimitIsAFailedWriteNotADeath) {
  test::TempDir dir;
  const std::string path = dir / "big";
  const int status = test::RunInChild([&] {
    IgnoreFileSizeSignal();
    const rlimit limit{10, 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    char bytes[100] = {};
    if (::write(fd, bytes, 10) != 10) return 1;
    // The file already holds the 10 bytes allowed. With room for even one more, write could return
    // a short count instead of -1.
    return ::write(fd, bytes, sizeof bytes) == -1 && errno == EFBIG ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace orvanex
