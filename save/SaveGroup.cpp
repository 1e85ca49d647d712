#include "save/SaveGroup.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace orvanex {

namespace {

// The process's id, kept without a system call: read at start and again
// in a forked child.
std::atomic<pid_t> processId{::getpid()};
[[maybe_unused]] const int forkWatch = ::pthread_atfork(nullptr, nullptr, [] { processId = ::getpid(); });

// Threads that sync and rename the groups' files, started once and kept
// for the whole process (never destroyed: they wait for work until the
// process ends), so that a batch of many groups starts no threads per
// group. They take two kinds of work: a commit's steps (Run, one group at
// a time, its caller working too), which come first, and the early syncs
// of files handed on (Queue), a batch each, in the order they came. A
// thread that cannot start leaves fewer; a forked child, which has none of
// them, starts its own.
class SyncHelpers {
 public:
  static SyncHelpers& Get() {
    static SyncHelpers* helpers = new SyncHelpers;
    return *helpers;
  }

  // Starts the helpers now, so that the first commit does not wait for it.
  void Prepare() {
    const std::lock_guard<std::mutex> lock(mutex_);
    Start(SaveGroup::kSyncThreads - 1);
  }

  // Runs `work` on this thread and on up to `wanted` helpers at once;
  // returns when every run of it has returned.
  void Run(std::size_t wanted, const std::function<void()>& work) {
    const std::lock_guard<std::mutex> one(runMutex_);  // one group at a time
    std::unique_lock<std::mutex> lock(mutex_);
    Start(wanted);
    work_ = &work;
    waiting_ = wanted < threads_ ? wanted : threads_;
    wake_.notify_all();
    lock.unlock();
    work();
    lock.lock();
    waiting_ = 0;  // helpers that have not begun are not needed any more
    idle_.wait(lock, [&] { return running_ == 0; });
    work_ = nullptr;
  }

  // Queues the early sync of `save`. The queued syncs begin together once
  // SaveGroup::kSyncTogether wait, on helpers started then (a run of one
  // file starts none), or when a commit settles them. Without helpers the
  // commit makes them.
  void Queue(DeferredSave* save) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Start(0);  // a forked child forgets its parent's queue first
    save->early = DeferredSave::Early::kQueued;
    queue_.push_back(save);
    if (queue_.size() - release_ < SaveGroup::kSyncTogether) return;
    Start(SaveGroup::kSyncThreads);
    Release();
  }

  // Settles the early syncs of `saves`: with `help`, every queued one may
  // begin and this thread makes those of `saves` not yet begun itself;
  // without, those are not made at all. Returns once none of them is
  // queued or running.
  void Settle(DeferredSave* const* saves, std::size_t count, bool help) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (help) Release();
    std::vector<DeferredSave*> mine;
    for (std::size_t i = 0; i < count; ++i) {
      DeferredSave* d = saves[i];
      if (d->early != DeferredSave::Early::kQueued) continue;
      Unqueue(d);
      if (!help) {
        d->early = DeferredSave::Early::kNone;
        continue;
      }
      d->early = DeferredSave::Early::kRunning;
      mine.push_back(d);
    }
    if (!mine.empty()) {
      lock.unlock();
      SyncBatch(mine);
      lock.lock();
      for (DeferredSave* d : mine) d->early = DeferredSave::Early::kDone;
      synced_.notify_all();
    }
    for (std::size_t i = 0; i < count; ++i)
      synced_.wait(lock, [d = saves[i]] { return d->early != DeferredSave::Early::kRunning; });
  }

 private:
  // Up to `wanted` threads (the lock held).
  void Start(std::size_t wanted) {
    if (const pid_t pid = processId; pid != pid_) {
      pid_ = pid;
      threads_ = 0;
      queue_.clear();
      head_ = 0;
      release_ = 0;
    }
    while (threads_ < wanted) {
      try {
        std::thread([this] { Loop(); }).detach();
        ++threads_;
      } catch (...) {
        break;
      }
    }
  }

  // Lets every queued early sync begin (the lock held).
  void Release() {
    const std::size_t ready = queue_.size() - release_;
    release_ = queue_.size();
    if (ready > 0) wake_.notify_one();  // one helper takes them all
  }

  // Syncs a batch on this one thread: first every file's writeback is
  // started (a hint; its failure changes nothing), so that the first fsync
  // finds every file's blocks in the journal commit it waits for and the
  // others find their data written and their commit made.
  static void SyncBatch(const std::vector<DeferredSave*>& batch) {
    for (DeferredSave* d : batch) (void)::sync_file_range(d->save->Descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
    for (DeferredSave* d : batch) d->synced = d->save->Sync(&d->reason);
  }

  // Takes `save` out of the queue (the lock held): its place stays empty.
  void Unqueue(DeferredSave* save) {
    for (std::size_t i = head_; i < queue_.size(); ++i)
      if (queue_[i] == save) queue_[i] = nullptr;
  }

  // Takes every early sync that may begin into `batch` (the lock held).
  void TakeReleased(std::vector<DeferredSave*>& batch) {
    batch.clear();
    for (; head_ < release_; ++head_)
      if (queue_[head_] != nullptr) batch.push_back(queue_[head_]);
    if (head_ == queue_.size()) {
      queue_.clear();  // keeps its room
      head_ = 0;
      release_ = 0;
    }
  }

  void Loop() {
    std::vector<DeferredSave*> batch;  // keeps its room from batch to batch
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return waiting_ > 0 || head_ < release_; });
      if (waiting_ > 0) {
        --waiting_;
        ++running_;
        const std::function<void()>* work = work_;
        lock.unlock();
        (*work)();
        lock.lock();
        if (--running_ == 0) idle_.notify_all();
        continue;
      }
      TakeReleased(batch);
      if (batch.empty()) continue;
      for (DeferredSave* d : batch) d->early = DeferredSave::Early::kRunning;
      lock.unlock();
      SyncBatch(batch);
      lock.lock();
      for (DeferredSave* d : batch) d->early = DeferredSave::Early::kDone;
      synced_.notify_all();
    }
  }

  std::mutex runMutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::condition_variable synced_;  // an early sync is done
  const std::function<void()>* work_ = nullptr;
  std::size_t waiting_ = 0;  // helpers asked for and not yet begun
  std::size_t running_ = 0;  // helpers inside work
  std::size_t threads_ = 0;
  pid_t pid_ = 0;
  // Early syncs not yet begun, from head_ on (a taken-back one leaves its
  // place empty); those before release_ may begin.
  std::vector<DeferredSave*> queue_;
  std::size_t head_ = 0;
  std::size_t release_ = 0;
};

// Runs step(i) for every i below count on up to SaveGroup::kSyncThreads
// threads, the calling one included; with fewer when threads cannot start,
// down to this one alone.
template <typename Step>
void OnThreads(std::size_t count, const Step& step) {
  std::atomic<std::size_t> next{0};
  const std::function<void()> work = [&] {
    for (std::size_t i = next++; i < count; i = next++) step(i);
  };
  const std::size_t wanted = count < SaveGroup::kSyncThreads ? count : SaveGroup::kSyncThreads;
  if (wanted <= 1) return work();
  SyncHelpers::Get().Run(wanted - 1, work);
}

void Failed(DeferredSave& d, std::string reason) {
  d.saved = false;
  d.reason = std::move(reason);
}

}  // namespace

namespace {

// An early sync of `save` not yet begun is not made, one running is waited
// for: then no helper holds its address.
void LetGoOfEarlySync(DeferredSave* save) {
  if (save->early != DeferredSave::Early::kNone) SyncHelpers::Get().Settle(&save, 1, false);
}

}  // namespace

DeferredSave::~DeferredSave() { LetGoOfEarlySync(this); }

void DeferredSave::Clear() {
  LetGoOfEarlySync(this);
  save.reset();
  outputPath.clear();
  outLine.clear();
  synced = done = saved = placed = false;
  reason.clear();
  early = Early::kNone;
}

void SaveGroup::SyncEarly(DeferredSave* save) {
  if (save->save == nullptr || !save->reason.empty() || save->synced) return;
  SyncHelpers::Get().Queue(save);
}

void SaveGroup::Add(DeferredSave* save) {
  if (saves_.empty()) first_ = std::chrono::steady_clock::now();
  saves_.push_back(save);
  // A group of several files starts the helpers while it fills, not at its
  // commit (where they would hold up the last group's renames after the
  // last job); a group of one needs none.
  if (saves_.size() == 2) SyncHelpers::Get().Prepare();
}

bool SaveGroup::Due() const {
  if (saves_.empty()) return false;
  return saves_.size() >= mostFiles_ || std::chrono::steady_clock::now() - first_ >= kLongestWait;
}

void SaveGroup::Commit() {
  // 1. Sync: the early syncs not yet begun are made here, the others waited
  // for; then the files not synced early.
  SyncHelpers::Get().Settle(saves_.data(), saves_.size(), true);
  for (DeferredSave* d : saves_) {
    d->done = true;
    d->saved = d->reason.empty();
  }
  // Each file's own fsync, several at once, so that the file
  // systems' journals take them together. (One syncfs per file system
  // would also write back every other program's data there: on a busy disk
  // it took up to 100 ms where the files' own syncs took 5.)
  std::vector<int> errors(saves_.size(), 0);
  std::vector<DeferredSave*> unsynced;
  for (DeferredSave* d : saves_)
    if (d->saved && !d->synced) unsynced.push_back(d);
  OnThreads(unsynced.size(), [&](std::size_t i) {
    if (fs_.Fsync(unsynced[i]->save->Descriptor()) != 0) errors[i] = errno;
  });
  for (std::size_t i = 0; i < unsynced.size(); ++i) {
    if (errors[i] == 0) continue;
    unsynced[i]->save->Abandon();
    Failed(*unsynced[i], ErrorText(errors[i]));
  }
  // 2. Renames, several at once too: a rename over an old file frees the
  // old one's blocks, a few milliseconds each on a busy disk.
  std::vector<std::string> reasons(saves_.size());
  std::vector<char> renamed(saves_.size(), 0);
  OnThreads(saves_.size(), [&](std::size_t i) {
    if (saves_[i]->saved) renamed[i] = saves_[i]->save->Finish(false, &reasons[i]) ? 1 : 0;
  });
  for (std::size_t i = 0; i < saves_.size(); ++i) {
    if (!saves_[i]->saved || renamed[i]) continue;
    saves_[i]->placed = saves_[i]->save->Placed();
    Failed(*saves_[i], std::move(reasons[i]));
  }
  // 3. Each folder once; its failure fails every save renamed into it.
  for (std::size_t i = 0; i < saves_.size(); ++i) {
    DeferredSave& d = *saves_[i];
    if (!d.saved) continue;
    const std::string& folder = d.save->Target().folder;
    bool first = true;
    for (std::size_t j = 0; j < i && first; ++j)
      first = !(saves_[j]->saved && saves_[j]->save->Target().folder == folder);
    if (!first) continue;
    std::string reason;
    if (d.save->SyncFolderOnce(&reason)) continue;
    for (std::size_t j = i; j < saves_.size(); ++j) {
      if (!saves_[j]->saved || saves_[j]->save->Target().folder != folder) continue;
      saves_[j]->placed = true;  // renamed already
      Failed(*saves_[j], reason);
    }
  }
  // The streams close what they still hold (the other folders' descriptors).
  for (DeferredSave* d : saves_) d->save.reset();
  saves_.clear();
}

void SaveGroup::Abandon(std::string_view reason) {
  SyncHelpers::Get().Settle(saves_.data(), saves_.size(), false);
  for (DeferredSave* d : saves_) {
    d->save.reset();  // removes the temporary
    d->done = true;
    Failed(*d, std::string(reason));
  }
  saves_.clear();
}

}  // namespace orvanex
