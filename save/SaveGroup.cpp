#include "save/SaveGroup.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace orvanex {

namespace {

// Threads that sync and rename the groups' files, started once and kept
// for the whole process (never destroyed: they wait for work until the
// process ends), so that a batch of many groups starts no threads per
// group. A thread that cannot start leaves fewer; a forked child, which
// has none of them, starts its own.
class SyncHelpers {
 public:
  static SyncHelpers& Get() {
    static SyncHelpers* helpers = new SyncHelpers;
    return *helpers;
  }

  // Runs `work` on this thread and on up to `wanted` helpers at once;
  // returns when every run of it has returned.
  void Run(std::size_t wanted, const std::function<void()>& work) {
    const std::lock_guard<std::mutex> one(runMutex_);  // one group at a time
    std::unique_lock<std::mutex> lock(mutex_);
    if (const pid_t pid = ::getpid(); pid != pid_) {
      pid_ = pid;
      threads_ = 0;
    }
    while (threads_ < wanted) {
      try {
        std::thread([this] { Loop(); }).detach();
        ++threads_;
      } catch (...) {
        break;
      }
    }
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

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return waiting_ > 0; });
      --waiting_;
      ++running_;
      const std::function<void()>* work = work_;
      lock.unlock();
      (*work)();
      lock.lock();
      if (--running_ == 0) idle_.notify_all();
    }
  }

  std::mutex runMutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  const std::function<void()>* work_ = nullptr;
  std::size_t waiting_ = 0;  // helpers asked for and not yet begun
  std::size_t running_ = 0;  // helpers inside work
  std::size_t threads_ = 0;
  pid_t pid_ = 0;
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

void SaveGroup::Add(DeferredSave* save) {
  if (saves_.empty()) first_ = std::chrono::steady_clock::now();
  saves_.push_back(save);
}

bool SaveGroup::Due() const {
  if (saves_.empty()) return false;
  return saves_.size() >= mostFiles_ || std::chrono::steady_clock::now() - first_ >= kLongestWait;
}

void SaveGroup::Commit() {
  for (DeferredSave* d : saves_) {
    d->done = true;
    d->saved = d->reason.empty();
  }
  // 1. Sync: each file's own fsync, several at once, so that the file
  // systems' journals take them together. (One syncfs per file system
  // would also write back every other program's data there: on a busy disk
  // it took up to 100 ms where the files' own syncs took 5.)
  std::vector<int> errors(saves_.size(), 0);
  OnThreads(saves_.size(), [&](std::size_t i) {
    if (saves_[i]->saved && !saves_[i]->synced) errors[i] = fs_.Fsync(saves_[i]->save->Descriptor()) == 0 ? 0 : errno;
  });
  for (std::size_t i = 0; i < saves_.size(); ++i) {
    if (errors[i] == 0) continue;
    saves_[i]->save->Abandon();
    Failed(*saves_[i], ErrorText(errors[i]));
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
  for (DeferredSave* d : saves_) {
    d->save.reset();  // removes the temporary
    d->done = true;
    Failed(*d, std::string(reason));
  }
  saves_.clear();
}

}  // namespace orvanex
