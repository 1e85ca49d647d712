#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "job/QbCheckContract.h"

namespace orvanex {

// The QB-1 scratch area of one job object (one per worker): allocated at the
// first job that runs the check and reused by every later one. When that one
// allocation fails, every job of the worker skips the check (QB1 size 0), as
// a job does whose area cannot be allocated.
class QbArea {
 public:
  using Allocator = void* (*)(std::size_t);

  ~QbArea() { std::free(block_); }
  QbArea() = default;
  QbArea(const QbArea&) = delete;
  QbArea& operator=(const QbArea&) = delete;

  // Where the area comes from (std::malloc; tests make it fail). Takes
  // effect only before the first Get.
  void SetAllocator(Allocator allocate) { allocate_ = allocate; }

  // kQbAreaSize bytes, or nullptr when they could not be allocated.
  [[nodiscard]] std::uint8_t* Get() {
    if (!tried_) {
      tried_ = true;
      block_ = static_cast<std::uint8_t*>(allocate_(kQbAreaSize));
    }
    return block_;
  }

 private:
  Allocator allocate_ = std::malloc;
  bool tried_ = false;
  std::uint8_t* block_ = nullptr;
};

}  // namespace orvanex
