#include "midi/EventPool.h"

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVANEX_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ORVANEX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ORVANEX_POISON(p, n) ((void)(p), (void)(n))
#define ORVANEX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace orvanex {

namespace {

constexpr std::size_t kFirstSlabBlocks = 64;
// Past this the slabs stop doubling: the unused rest of the newest slab
// stays below 192 KiB, so n events take about n * 48 bytes, where one heap
// block each took 64.
constexpr std::size_t kLargestSlabBlocks = 4096;

// A slab: this header (16 bytes, keeping the blocks 16-byte aligned), then
// its blocks.
struct Slab {
  Slab* next;
  std::size_t blocks;
};
static_assert(sizeof(Slab) == 16);

struct FreeBlock {
  FreeBlock* next;
};

std::uint8_t* BlocksOf(Slab* slab) { return reinterpret_cast<std::uint8_t*>(slab + 1); }

// One per thread. Free blocks are chained through their first bytes; a new
// slab is handed out from its start (bump_) so that it is never walked.
// Under AddressSanitizer every block not in use is poisoned, so a use after
// delete or a second delete of an event is reported as it would be on the
// heap.
class ThreadPool {
 public:
  ~ThreadPool() {
    // A block still in use would dangle; keep the slabs (the leak checker
    // then reports them) rather than free them under it.
    if (inUse_ == 0) FreeSlabs();
  }

  void* Allocate() noexcept {
    void* block;
    if (free_ != nullptr) {
      ORVANEX_UNPOISON(free_, EventPool::kBlockSize);
      block = free_;
      free_ = free_->next;
    } else {
      if (bump_ == bumpEnd_ && !AddSlab(nextSlabBlocks_)) return nullptr;
      block = bump_;
      bump_ += EventPool::kBlockSize;
      ORVANEX_UNPOISON(block, EventPool::kBlockSize);
    }
    if (++inUse_ > highWater_) highWater_ = inUse_;
    return block;
  }

  void Release(void* block) noexcept {
    auto* f = static_cast<FreeBlock*>(block);
    f->next = free_;
    free_ = f;
    ORVANEX_POISON(block, EventPool::kBlockSize);
    --inUse_;
  }

  void Trim() noexcept {
    if (inUse_ != 0 || slabs_ == nullptr || slabs_->next == nullptr) return;
    std::size_t keep = highWater_ < kFirstSlabBlocks ? kFirstSlabBlocks : highWater_;
    if (keep > EventPool::kKeptBlocks) keep = EventPool::kKeptBlocks;
    FreeSlabs();
    highWater_ = 0;
    nextSlabBlocks_ = kFirstSlabBlocks;
    (void)AddSlab(keep);  // without it the next event makes a small one
  }

  [[nodiscard]] std::size_t InUse() const { return inUse_; }
  [[nodiscard]] std::size_t SlabCount() const {
    std::size_t n = 0;
    for (const Slab* s = slabs_; s != nullptr; s = s->next) ++n;
    return n;
  }

 private:
  bool AddSlab(std::size_t blocks) noexcept {
    // Through operator new, so that a program that makes allocations fail
    // on purpose reaches the events too.
    auto* slab = static_cast<Slab*>(::operator new(sizeof(Slab) + blocks * EventPool::kBlockSize, std::nothrow));
    if (slab == nullptr) return false;
    slab->next = slabs_;
    slab->blocks = blocks;
    slabs_ = slab;
    bump_ = BlocksOf(slab);
    bumpEnd_ = bump_ + blocks * EventPool::kBlockSize;
    ORVANEX_POISON(bump_, blocks * EventPool::kBlockSize);
    // The next slab doubles what this one holds, up to the largest size.
    nextSlabBlocks_ = blocks * 2 < kLargestSlabBlocks ? blocks * 2 : kLargestSlabBlocks;
    return true;
  }

  void FreeSlabs() noexcept {
    while (slabs_ != nullptr) {
      Slab* next = slabs_->next;
      ORVANEX_UNPOISON(BlocksOf(slabs_), slabs_->blocks * EventPool::kBlockSize);
      ::operator delete(slabs_);
      slabs_ = next;
    }
    free_ = nullptr;
    bump_ = bumpEnd_ = nullptr;
  }

  Slab* slabs_ = nullptr;  // newest first
  FreeBlock* free_ = nullptr;
  std::uint8_t* bump_ = nullptr;
  std::uint8_t* bumpEnd_ = nullptr;
  std::size_t nextSlabBlocks_ = kFirstSlabBlocks;
  std::size_t inUse_ = 0;
  std::size_t highWater_ = 0;  // most blocks in use at once since the last Trim
};

ThreadPool& Pool() {
  thread_local ThreadPool pool;
  return pool;
}

}  // namespace

void* EventPool::Allocate() noexcept { return Pool().Allocate(); }
void EventPool::Release(void* block) noexcept {
  if (block != nullptr) Pool().Release(block);
}
void EventPool::Trim() noexcept { Pool().Trim(); }
std::size_t EventPool::BlocksInUse() noexcept { return Pool().InUse(); }
std::size_t EventPool::Slabs() noexcept { return Pool().SlabCount(); }

}  // namespace orvanex
