/*
 * Checks the length first, then compares an estimate of the file's size with the free space of the
 * target's folder. When the space cannot be learned, the answer is empty and the render goes on.
 */
#include "cli/render/SoundLimits.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include "base/ClockTime.h"
#include "save/FileSystem.h"
#include "save/SaveTarget.h"

namespace orvanex {

namespace {

std::string Megabytes(std::uint64_t bytes) { return std::to_string((bytes + 999999) / 1000000) + " MB"; }

}  // namespace

std::string SoundRefusal(const std::string& output, const AudioKind& kind, std::uint64_t ms) {
  if (ms > kMaxSoundMs)
    return "the song lasts " + DurationText(ms) + ", longer than a sound render allows (" + DurationText(kMaxSoundMs) +
           "); shorten the song to render it";
  SaveTarget target;
  if (!ResolveSaveTarget(DefaultFileSystem(), output, &target)) return {};  // the save says why
  struct stat info {};
  // A target that does not exist yet fails stat and still gets the space check.
  if (::stat(target.path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return {};
  struct statvfs space {};
  if (::statvfs(target.folder.c_str(), &space) != 0) return {};
  const std::uint64_t free = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
  // For example, 10000 ms at 176400 bytes per second needs 1764000 + 65536 = 1829536 bytes, shown
  // as "2 MB".
  const std::uint64_t needed = ms * kind.bytesPerSecond / 1000 + 65536;
  if (needed <= free) return {};
  return "the sound needs about " + Megabytes(needed) + ", and only " + Megabytes(free) + " are free there";
}

}  // namespace orvanex
