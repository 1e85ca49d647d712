#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "save/FileSystem.h"
#include "save/SaveStream.h"

namespace orvanex {

// One save a job has handed on: written to its temporary and prepared
// (SaveStream::Prepare), waiting for its group's sync and rename. The job's
// OUT line is logged only once `saved` is set.
struct DeferredSave {
  DeferredSave() = default;
  // Its early sync may be running on a sync helper, which holds its address.
  DeferredSave(const DeferredSave&) = delete;
  DeferredSave& operator=(const DeferredSave&) = delete;
  ~DeferredSave();
  // Empty again for another job's save, its strings keeping their room
  // (after its group has committed or abandoned it).
  void Clear();

  std::unique_ptr<SaveStream> save;
  std::string outputPath;  // as the job's lines name it
  std::string outLine;     // the job's OUT line
  bool synced = false;     // already synced (by whoever handed it on, or early)
  bool done = false;       // the group has committed or abandoned it
  bool saved = false;      // durable under its name
  bool placed = false;     // not saved, but in place: only a step after the rename failed
  std::string reason;      // why not, when not saved (set before: failed already)
  // Where its early sync (SaveGroup::SyncEarly) stands; the sync helpers'
  // lock guards it.
  enum class Early : unsigned char { kNone, kQueued, kRunning, kDone };
  std::atomic<Early> early{Early::kNone};
};

// Where a job hands its written save instead of committing it (the command
// line's batches). The taker logs the job's save line in the job's place:
// the OUT line once the save is durable, or "ERROR: Could not save" and the
// reason.
class SaveDeferral {
 public:
  virtual ~SaveDeferral() = default;
  virtual void Defer(std::unique_ptr<SaveStream> save, const std::string& outputPath, std::string outLine) = 0;
};

// Makes a batch's saves durable together: every file's fsync on a few
// threads at once (a file handed on synced is not synced again; one synced
// early, as soon as it was handed on, is waited for), then every rename,
// then each folder's sync once. Each
// save that fails (its sync, its rename, its folder's sync) fails alone;
// the others are saved. The guarantee is the single save's: a target is
// replaced only by a complete, durable file.
class SaveGroup {
 public:
  // A group is committed once it holds kMostFiles saves (or fewer, see the
  // constructor) or its first save has waited kLongestWait.
  static constexpr std::size_t kMostFiles = 32;
  static constexpr std::chrono::milliseconds kLongestWait{20};
  // Threads that sync files at once: the helpers that take the early
  // syncs, and those that sync and rename a group's files at its commit,
  // the calling one included.
  static constexpr std::size_t kSyncThreads = 8;
  // Early syncs begin in batches of this many files (or at their group's
  // commit), so that one journal commit takes several: a sync begun alone
  // costs a journal commit of its own, whose kernel work slows the
  // conversions beside it.
  static constexpr std::size_t kSyncTogether = kSyncThreads;
  // Descriptors a pending save holds: its temporary and its folder.
  static constexpr std::size_t kDescriptorsPerSave = 2;

  // A descriptor limit may ask for smaller groups (mostFiles, at least 1).
  explicit SaveGroup(FileSystem& fs = DefaultFileSystem(), std::size_t mostFiles = kMostFiles)
      : fs_(fs), mostFiles_(mostFiles == 0 ? 1 : mostFiles) {}

  // Starts the fsync of `save`'s temporary on the sync helpers (threads
  // started once per process), with the next kSyncTogether - 1 files handed
  // on, while the caller goes on; its
  // group's commit then waits for it instead of syncing the file itself. A
  // failed early sync fails that save alone, with the reason a failed sync
  // at the commit gives, and removes its temporary. Without helpers (none
  // could start) the commit syncs it. `save` stays where it is until its
  // group is committed or abandoned (or it is destroyed).
  static void SyncEarly(DeferredSave* save);

  // Not owned; it stays until Commit or Abandon.
  void Add(DeferredSave* save);
  [[nodiscard]] std::size_t Count() const { return saves_.size(); }
  // Whether the group should be committed now.
  [[nodiscard]] bool Due() const;

  // Syncs, renames and syncs the folders; every save gets done, saved and
  // reason; the group is empty again.
  void Commit();
  // Every save fails with `reason` and its temporary is removed (a stop);
  // an early sync not yet begun is not made, one running is waited for.
  void Abandon(std::string_view reason);

 private:
  FileSystem& fs_;
  std::size_t mostFiles_;
  std::vector<DeferredSave*> saves_;
  std::chrono::steady_clock::time_point first_;
};

}  // namespace orvanex
