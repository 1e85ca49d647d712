// songinfo.dat is the user's own text file: any bytes, any line lengths.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "songinfo/SongInfoDefaultsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("songinfo.dat", 0);
  if (fd < 0) return 0;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Opening the /proc path gives a new file description, so reading starts at offset 0 although
  // the writes moved fd's own position; fd must stay open until the loader returns.
  orvanex::SongInfoDefaults defaults;
  (void)orvanex::LoadSongInfoDefaults(defaults, "/proc/self/fd/" + std::to_string(fd));
  close(fd);
  return 0;
}
