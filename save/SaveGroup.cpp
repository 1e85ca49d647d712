#include "save/SaveGroup.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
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
// of files handed on (Queue), one file each, in the order they came. A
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
  // SaveGroup::kSyncTogether wait (or a commit asks for them). Without
  // helpers nothing is queued (the commit syncs the file).
  void Queue(DeferredSave* save) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Start(SaveGroup::kSyncThreads);
    if (threads_ == 0) return;
    save->early = DeferredSave::Early::kQueued;
    queue_.push_back(save);
    if (queue_.size() - release_ >= SaveGroup::kSyncTogether) Release();
  }

  // Settles the early syncs of `saves`: with `help`, every queued one may
  // begin and this thread makes those of `saves` not yet begun itself;
  // without, those are not made at all. Returns once none of them is
  // queued or running.
  void Settle(DeferredSave* const* saves, std::size_t count, bool help) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (help) Release();
    for (std::size_t i = 0; i < count; ++i) {
      DeferredSave* d = saves[i];
      if (d->early == DeferredSave::Early::kQueued) {
        Unqueue(d);
        if (!help) {
          d->early = DeferredSave::Early::kNone;
          continue;
        }
        d->early = DeferredSave::Early::kRunning;
        lock.unlock();
        SyncOne(*d);
        lock.lock();
        d->early = DeferredSave::Early::kDone;
        synced_.notify_all();
      }
      synced_.wait(lock, [d] { return d->early != DeferredSave::Early::kRunning; });
    }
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
    if (ready == 1) wake_.notify_one();
    else if (ready > 1) wake_.notify_all();
  }

  static void SyncOne(DeferredSave& d) { d.synced = d.save->Sync(&d.reason); }

  // Takes `save` out of the queue (the lock held): its place stays empty.
  void Unqueue(DeferredSave* save) {
    for (std::size_t i = head_; i < queue_.size(); ++i)
      if (queue_[i] == save) queue_[i] = nullptr;
  }

  // The next early sync that may begin, or nothing (the lock held).
  DeferredSave* Next() {
    while (head_ < release_ && queue_[head_] == nullptr) ++head_;
    if (head_ < release_) return queue_[head_++];
    if (head_ == queue_.size()) {
      queue_.clear();  // keeps its room
      head_ = 0;
      release_ = 0;
    }
    return nullptr;
  }

  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      DeferredSave* early = nullptr;
      wake_.wait(lock, [&] { return waiting_ > 0 || (early = Next()) != nullptr; });
      if (early == nullptr) {
        --waiting_;
        ++running_;
        const std::function<void()>* work = work_;
        lock.unlock();
        (*work)();
        lock.lock();
        if (--running_ == 0) idle_.notify_all();
        continue;
      }
      early->early = DeferredSave::Early::kRunning;
      lock.unlock();
      SyncOne(*early);
      lock.lock();
      early->early = DeferredSave::Early::kDone;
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

DeferredSave::~DeferredSave() {
  if (early == Early::kNone) return;
  DeferredSave* self = this;
  SyncHelpers::Get().Settle(&self, 1, false);
}

void DeferredSave::Clear() {
  if (early != Early::kNone) {
    DeferredSave* self = this;
    SyncHelpers::Get().Settle(&self, 1, false);
  }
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
  if (saves_.empty()) {
    first_ = std::chrono::steady_clock::now();
    // The helpers start while the group fills, not at its commit (where
    // they would hold up the last group's renames after the last job).
    SyncHelpers::Get().Prepare();
  }
  saves_.push_back(save);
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
