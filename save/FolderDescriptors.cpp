/*
 * Keeps a table of open folder descriptors, each with a count of its users. Acquiring raises the
 * count of a matching entry or opens the folder and adds one; releasing finds the entry by
 * descriptor number. One mutex guards the table and stays held across the open and close.
 */
#include "save/FolderDescriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <vector>

namespace orvanex {

namespace {

struct SharedFolder {
  FileSystem* fs = nullptr;
  std::string path;
  bool shared = false;  // false: its save's alone
  dev_t device = 0;
  ino_t inode = 0;
  int fd = -1;
  std::size_t users = 0;
};

std::mutex foldersMutex;

std::vector<SharedFolder>& Folders() {
  static std::vector<SharedFolder> folders;
  return folders;
}

}  // namespace

int AcquireFolder(FileSystem& fs, const std::string& folder, bool known, dev_t device, ino_t inode) {
  const std::lock_guard<std::mutex> lock(foldersMutex);
  if (known) {
    for (SharedFolder& f : Folders()) {
      // The path must match too, so one folder reached by two paths gets two descriptors.
      if (f.shared && f.fs == &fs && f.device == device && f.inode == inode && f.path == folder) {
        ++f.users;
        return f.fd;
      }
    }
  }
  try {
    Folders().reserve(Folders().size() + 1);  // before the open: nothing to undo after it
  } catch (...) {
    errno = ENOMEM;
    return -1;
  }
  const int fd = fs.Open(folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return -1;
  Folders().push_back({&fs, folder, known, device, inode, fd, 1});
  return fd;
}

int ReleaseFolder(int fd) {
  // SaveStream::Abandon passes -1 when it holds no folder.
  if (fd < 0) return 0;
  const std::lock_guard<std::mutex> lock(foldersMutex);
  std::vector<SharedFolder>& folders = Folders();
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (folders[i].fd != fd) continue;
    // With three users, two releases stop here and the third closes.
    if (--folders[i].users > 0) return 0;
    // Fetched before the erase, after which index i no longer names this entry.
    FileSystem& fs = *folders[i].fs;
    folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(i));
    return fs.Close(fd) == 0 ? 0 : errno;
  }
  return 0;
}

}  // namespace orvanex
