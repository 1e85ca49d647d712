#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

#include "save/FileSystem.h"
#include "save/SaveTarget.h"

namespace orvanex {

// A file's identity: its device and inode.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// The job's safe save, in blocks: the new contents are written beside the
// target and replace it only when complete and synced, so a failure, a full
// disk or an interruption leaves the old file whole. A file with several
// hard links, or in a folder that forbids new files, is written in place
// instead; its new contents are staged in an unnamed file first and copied
// over the old ones only after the space they need is reserved.
//
// Every call returns false with the reason (the system's error text, or one
// of the save's own texts) on failure; the stream is then abandoned.
class SaveStream {
 public:
  explicit SaveStream(FileSystem& fs = DefaultFileSystem()) : fs_(fs) {}
  ~SaveStream() { Abandon(); }
  SaveStream(const SaveStream&) = delete;
  SaveStream& operator=(const SaveStream&) = delete;

  // A file the save must never write: Open refuses a target that is it
  // (the job's input).
  void Refuse(FileId file) { refused_ = file; }

  // Resolves `path` as ResolveSaveTarget does, refuses anything but a
  // regular file, removes the folder's stale temporaries and opens a
  // temporary file beside the target (locked for its whole life).
  [[nodiscard]] bool Open(const std::string& path, std::string* reason);
  // Writes at the stream's position and moves it past the bytes.
  [[nodiscard]] bool Write(const void* data, std::size_t size, std::string* reason);
  // Moves the position (a writer that patches a header seeks back); a
  // position past the end leaves a gap of zero bytes when written.
  void Seek(std::uint64_t position) { position_ = position; }
  [[nodiscard]] std::uint64_t Position() const { return position_; }
  [[nodiscard]] std::uint64_t Size() const { return size_; }
  // Gives the new file the old one's owner (when run by root), mode,
  // extended attributes and access control lists, syncs it, renames it over
  // the target and syncs the folder. Written in place: reserves the space,
  // copies, truncates to the new length and syncs the file.
  [[nodiscard]] bool Commit(std::string* reason);
  // Removes the temporary (the destructor does it too when not committed).
  void Abandon();

  // Commit in three steps, so that a batch can sync many files together
  // (SaveGroup). Only a save by rename is done so (Deferrable); in place it
  // commits at once. Prepare gives the temporary the old file's owner,
  // mode and attributes; Sync syncs it alone (a batch may have synced its
  // whole file system instead); Finish renames it over the target and,
  // with syncFolder, syncs the folder (a batch syncs each folder once).
  [[nodiscard]] bool Deferrable() const { return fd_ >= 0 && !inPlace_; }
  [[nodiscard]] bool Prepare(std::string* reason);
  [[nodiscard]] bool Sync(std::string* reason);
  [[nodiscard]] bool Finish(bool syncFolder, std::string* reason);
  // After Finish without syncFolder: syncs the target's folder (for every
  // save of the batch into that folder).
  [[nodiscard]] bool SyncFolderOnce(std::string* reason);
  // The temporary's descriptor while it is open (-1 otherwise).
  [[nodiscard]] int Descriptor() const { return fd_; }

  // After Open: the resolved target, and the identity of the existing file
  // it replaces (none for a new file).
  [[nodiscard]] const SaveTarget& Target() const { return target_; }
  [[nodiscard]] const std::optional<FileId>& Replaces() const { return replaced_; }
  // After Open: the identity of the file the save leaves at the target (the
  // temporary that the rename puts in place, or the file written in place).
  [[nodiscard]] const std::optional<FileId>& Creates() const { return created_; }
  // Whether the new contents stand at the target: after the rename, or
  // after an in-place copy. A failure after that (closing the file, syncing
  // it or its folder) leaves the new file in place but perhaps not durable:
  // the caller says so, not that the save failed.
  [[nodiscard]] bool Placed() const { return placed_; }

 private:
  bool OpenTemporary(int* error);
  bool OpenInPlace(std::string* reason);
  bool CommitByRename(std::string* reason);
  bool CommitInPlace(std::string* reason);
  bool CopyOwnership(std::string* reason);
  bool Fail(int error, std::string* reason);
  bool Fail(std::string_view text, std::string* reason);

  FileSystem& fs_;
  std::optional<FileId> refused_;
  SaveTarget target_;
  std::optional<FileId> replaced_;
  std::optional<FileId> created_;
  struct stat old_ {};
  mode_t mode_ = 0;
  bool inPlace_ = false;
  bool placed_ = false;
  bool createdTarget_ = false;  // in place: the target is new, made by Open
  int fd_ = -1;                 // the temporary, or in place the staging file
  int targetFd_ = -1;           // in place: the target
  int folderFd_ = -1;           // the target's folder, synced after the rename
  std::string temporary_;       // the temporary's path (by rename)
  std::uint64_t position_ = 0;
  std::uint64_t size_ = 0;
};

}  // namespace orvanex
