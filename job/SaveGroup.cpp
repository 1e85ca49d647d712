#include "job/SaveGroup.h"

#include <sys/stat.h>


namespace orvanex {

namespace {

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
  return saves_.size() >= kMostFiles || std::chrono::steady_clock::now() - first_ >= kLongestWait;
}

void SaveGroup::Commit() {
  for (DeferredSave* d : saves_) {
    d->done = true;
    d->saved = true;
  }
  // 1. Sync: one syncfs per file system; where it fails, each file alone.
  std::vector<dev_t> devices(saves_.size(), 0);
  std::vector<char> known(saves_.size(), 0);
  for (std::size_t i = 0; i < saves_.size(); ++i) {
    struct stat info {};
    if (fs_.Fstat(saves_[i]->save->Descriptor(), &info) == 0) {
      devices[i] = info.st_dev;
      known[i] = 1;
    }
  }
  std::vector<char> synced(saves_.size(), 0);
  for (std::size_t i = 0; i < saves_.size(); ++i) {
    if (!known[i] || synced[i]) continue;
    // The first file of a file system not synced yet stands for all of it.
    if (fs_.Syncfs(saves_[i]->save->Descriptor()) != 0) continue;
    for (std::size_t j = i; j < saves_.size(); ++j)
      if (known[j] && devices[j] == devices[i]) synced[j] = 1;
  }
  for (std::size_t i = 0; i < saves_.size(); ++i) {
    if (synced[i]) continue;
    std::string reason;
    if (!saves_[i]->save->Sync(&reason)) Failed(*saves_[i], std::move(reason));
  }
  // 2. Renames, in the group's order.
  for (DeferredSave* d : saves_) {
    if (!d->saved) continue;
    std::string reason;
    if (!d->save->Finish(false, &reason)) Failed(*d, std::move(reason));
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
    for (std::size_t j = i; j < saves_.size(); ++j)
      if (saves_[j]->saved && saves_[j]->save->Target().folder == folder) Failed(*saves_[j], reason);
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
