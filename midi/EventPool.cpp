#include "midi/EventPool.h"

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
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

std::uint8_t* BlocksOf(Slab* slab) { return reinterpret_cast<std::uint8_t*>(slab + 1); }

}  // namespace

// One per thread: the slabs behind the thread's blocks (EventPool::Blocks).
class EventPoolSlabs {
 public:
  ~EventPoolSlabs() {
    // A block still in use would dangle; keep the slabs (the leak checker
    // then reports them) rather than free them under it.
    if (EventPool::blocks_.inUse == 0) FreeSlabs();
  }

  void* AllocateFromNewSlab() noexcept {
    if (!AddSlab(nextSlabBlocks_)) return nullptr;
    return EventPool::Allocate();  // from the new slab's start
  }

  void Trim() noexcept {
    EventPool::Blocks& b = EventPool::blocks_;
    if (b.inUse != 0 || slabs_ == nullptr || slabs_->next == nullptr) return;
    std::size_t keep = b.highWater < kFirstSlabBlocks ? kFirstSlabBlocks : b.highWater;
    if (keep > EventPool::kKeptBlocks) keep = EventPool::kKeptBlocks;
    FreeSlabs();
    b.highWater = 0;
    nextSlabBlocks_ = kFirstSlabBlocks;
    (void)AddSlab(keep);  // without it the next event makes a small one
  }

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
    EventPool::Blocks& b = EventPool::blocks_;
    b.bump = BlocksOf(slab);
    b.bumpEnd = b.bump + blocks * EventPool::kBlockSize;
    ORVANEX_POISON(b.bump, blocks * EventPool::kBlockSize);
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
    EventPool::Blocks& b = EventPool::blocks_;
    b.free = nullptr;
    b.bump = b.bumpEnd = nullptr;
  }

  Slab* slabs_ = nullptr;  // newest first
  std::size_t nextSlabBlocks_ = kFirstSlabBlocks;
};

namespace {

EventPoolSlabs& ThreadSlabs() {
  thread_local EventPoolSlabs slabs;
  return slabs;
}

}  // namespace

void* EventPool::AllocateFromNewSlab() noexcept { return ThreadSlabs().AllocateFromNewSlab(); }
void EventPool::Trim() noexcept { ThreadSlabs().Trim(); }
std::size_t EventPool::Slabs() noexcept { return ThreadSlabs().SlabCount(); }

}  // namespace orvanex
