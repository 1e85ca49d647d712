#include "cli/BatchRunner.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvanex {

std::size_t WorkerCount(unsigned requested) {
  if (requested != 0) return requested;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

void RunBatch(const std::vector<std::vector<std::size_t>>& groups, std::size_t workers, const RunJob& run,
              const WriteJob& write) {
  std::size_t inputs = 0;
  for (const auto& group : groups) inputs += group.size();
  std::vector<JobOutput> outputs(inputs);

  if (workers <= 1 || groups.size() <= 1) {
    // In input order on this thread: a group's inputs may be spread between
    // other groups' inputs, so walk the inputs, not the groups.
    for (std::size_t i = 0; i < inputs; ++i) {
      run(0, i, outputs[i]);
      write(i, outputs[i]);
      outputs[i] = JobOutput{};
    }
    return;
  }

  std::mutex mutex;
  std::condition_variable finished;
  std::vector<char> done(inputs, 0);
  std::atomic<std::size_t> nextGroup{0};
  const std::size_t threads = workers < groups.size() ? workers : groups.size();

  auto work = [&](std::size_t worker) {
    for (std::size_t g = nextGroup++; g < groups.size(); g = nextGroup++) {
      for (const std::size_t input : groups[g]) {
        JobOutput output;
        run(worker, input, output);
        {
          const std::lock_guard<std::mutex> lock(mutex);
          outputs[input] = std::move(output);
          done[input] = 1;
        }
        finished.notify_all();
      }
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (std::size_t w = 0; w < threads; ++w) pool.emplace_back(work, w);

  for (std::size_t i = 0; i < inputs; ++i) {
    JobOutput output;
    {
      std::unique_lock<std::mutex> lock(mutex);
      finished.wait(lock, [&] { return done[i] != 0; });
      output = std::move(outputs[i]);
    }
    write(i, output);
  }
  for (std::thread& t : pool) t.join();
}

}  // namespace orvanex
