// Loaded with LD_PRELOAD into a program under test: every fsync of a folder
// fails with EIO, every other fsync is the C library's. A save then fails
// only after its rename, when it syncs the folder that holds the new name.
#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>

extern "C" int fsync(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EIO;
    return -1;
  }
  using Fsync = int (*)(int);
  static const auto next = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  return next(fd);
}
