#include "save/SaveGroup.h"

#include <atomic>
#include <cerrno>
#include <thread>

namespace orvanex {

namespace {

// Runs step(i) for every i below count on up to SaveGroup::kSyncThreads
// threads, the calling one included; with fewer when threads cannot start,
// down to this one alone.
template <typename Step>
void OnThreads(std::size_t count, const Step& step) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) step(i);
  };
  std::vector<std::thread> helpers;
  const std::size_t wanted = count < SaveGroup::kSyncThreads ? count : SaveGroup::kSyncThreads;
  try {
    helpers.reserve(wanted);
    while (helpers.size() + 1 < wanted) helpers.emplace_back(work);
  } catch (...) {}
  work();
  for (std::thread& t : helpers) t.join();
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
