// The whole conversion (SMF -> VELM, then the QB-1 check of the result with
// the job's 65536-byte area) on the worst-case inputs that scripts/worst-cases
// writes into bench/generated/ (or the folder ORVANEX_WORST_CASES names).
// Every file found becomes one benchmark, "WorstCase/<file>", and a second,
// "Arranged/<file>": the arrangement of channels 1 to 4 (arrange/), then the
// same conversion and check of the arranged file.
//
// Counters per case:
//   in_B, out_B          SMF bytes, VELM bytes (0 when the conversion failed)
//   result               0 built; 1/-100 not built; else the thrown code
//   qb1                  result of the QB-1 check (-999: not run)
//   ns_per_in_B, ns_per_out_B    wall time of one conversion per byte
//   peak_heap_MiB        the most heap in use at once during one conversion,
//                        less what was in use before it
//   heap_per_in_B, heap_per_out_B  that peak per byte
// A cost that grows linearly shows as per-byte figures that stay level
// across the three sizes of a case.

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <string>
#include <vector>

#include "arrange/Arrangement.h"
#include "base/ByteBuffer.h"
#include "pipeline/DefaultVoiceConverter.h"
#include "qb1/QbConverter.h"

// Heap accounting: glibc's allocator behind thin wrappers that add and
// subtract each block's usable size. operator new and the ByteBuffer blocks
// both end up here.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {

std::atomic<std::int64_t> heapInUse{0};
std::atomic<std::int64_t> heapPeak{0};

void Count(void* p, bool allocated) {
  if (p == nullptr) return;
  const auto n = static_cast<std::int64_t>(malloc_usable_size(p));
  if (!allocated) {
    heapInUse.fetch_sub(n, std::memory_order_relaxed);
    return;
  }
  const std::int64_t now = heapInUse.fetch_add(n, std::memory_order_relaxed) + n;
  std::int64_t peak = heapPeak.load(std::memory_order_relaxed);
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {}
}

}  // namespace

extern "C" {
void* malloc(std::size_t n) {
  void* p = __libc_malloc(n);
  Count(p, true);
  return p;
}
void* calloc(std::size_t count, std::size_t n) {
  void* p = __libc_calloc(count, n);
  Count(p, true);
  return p;
}
void* realloc(void* old, std::size_t n) {
  Count(old, false);
  void* p = __libc_realloc(old, n);
  if (p != nullptr) {
    Count(p, true);
  } else if (n != 0) {
    Count(old, true);  // the old block stays
  }
  return p;
}
void free(void* p) {
  Count(p, false);
  __libc_free(p);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
  void* p = __libc_memalign(alignment, n);
  Count(p, true);
  return p;
}
void* memalign(std::size_t alignment, std::size_t n) { return aligned_alloc(alignment, n); }
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  void* p = __libc_memalign(alignment, n);
  if (p == nullptr) return 12;  // ENOMEM
  Count(p, true);
  *out = p;
  return 0;
}
}

namespace orvanex {
namespace {

class ConfirmingConverter : public DefaultVoiceConverter {
 public:
  int ConfirmSongInfo() override {
    SetChannelMask(0);  // every channel; the encoder keeps 0 to 3
    return 1;
  }
};

struct Outcome {
  int result = 0;
  int qb1 = -999;
  std::int64_t outBytes = 0;
};

Outcome ConvertOnce(std::vector<std::uint8_t>& smf, ConfirmingConverter& converter, std::uint8_t* area) {
  Outcome outcome;
  ByteBuffer input;
  input.Wrap(smf.data(), static_cast<std::int32_t>(smf.size()), false);
  ByteBuffer output;
  try {
    outcome.result = converter.ConvertSmf(input, output);
  } catch (int code) {
    outcome.result = code == 0 ? -1000 : code;  // keep a thrown 0 apart from "built"
    return outcome;
  }
  if (outcome.result != 0) return outcome;
  outcome.outBytes = output.Size();
  QbConverter qb;
  std::uint32_t written = 0;
  outcome.qb1 = qb.Convert(output.Data(), static_cast<std::uint32_t>(output.Size()), area, 65536, written);
  return outcome;
}

// The arrangement of channels 1 to 4 as the conversion makes it (without the
// other channels' notes), then ConvertOnce of the arranged file.
Outcome ArrangeOnce(std::vector<std::uint8_t>& smf, ConfirmingConverter& converter, std::uint8_t* area) {
  Arrangement arrangement;
  try {
    if (!ArrangeSmf(smf.data(), smf.size(), 0x000F, arrangement, nullptr, false)) return {-1000, -999, 0};
  } catch (...) {
    return {-108, -999, 0};
  }
  return ConvertOnce(arrangement.smf, converter, area);
}

void RunCase(benchmark::State& state, const std::filesystem::path& path, bool arrange) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> smf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ConfirmingConverter converter;
  static std::uint8_t area[65536];
  Outcome outcome;
  std::int64_t peak = 0;
  double seconds = 0;
  for (auto _ : state) {
    const std::int64_t before = heapInUse.load();
    heapPeak.store(before);
    const auto start = std::chrono::steady_clock::now();
    outcome = arrange ? ArrangeOnce(smf, converter, area) : ConvertOnce(smf, converter, area);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peak = std::max<std::int64_t>(peak, heapPeak.load() - before);
  }
  const double runs = static_cast<double>(state.iterations());
  const double in = static_cast<double>(smf.size());
  const double out = static_cast<double>(outcome.outBytes);
  const double ns = seconds * 1e9 / runs;
  state.counters["in_B"] = in;
  state.counters["out_B"] = out;
  state.counters["result"] = outcome.result;
  state.counters["qb1"] = outcome.qb1;
  state.counters["ns_per_in_B"] = ns / in;
  state.counters["ns_per_out_B"] = out > 0 ? ns / out : 0;
  state.counters["peak_heap_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["heap_per_in_B"] = static_cast<double>(peak) / in;
  state.counters["heap_per_out_B"] = out > 0 ? static_cast<double>(peak) / out : 0;
}

std::filesystem::path CaseFolder() {
  if (const char* folder = std::getenv("ORVANEX_WORST_CASES")) return folder;
  return std::filesystem::path(__FILE__).parent_path() / "generated";
}

const bool registered = [] {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(CaseFolder(), error))
    if (entry.path().extension() == ".mid") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const bool arrange : {false, true})
    for (const auto& path : files)
      benchmark::RegisterBenchmark(((arrange ? "Arranged/" : "WorstCase/") + path.stem().string()).c_str(),
                                   [path, arrange](benchmark::State& state) { RunCase(state, path, arrange); })
          ->Unit(benchmark::kMillisecond)
          ->MeasureProcessCPUTime()
          ->UseRealTime();
  return true;
}();

}  // namespace
}  // namespace orvanex
