#include "cli/BatchRunner.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>

#include "process/StopRequest.h"

namespace orvanex {

namespace {

// One job, unless the batch is stopping. Nothing escapes: a job that throws
// (out of memory in the recorder) is over with what it recorded.
void RunOne(const RunJob& run, std::size_t worker, std::size_t input, JobOutput& output) {
  if (StopRequested() != 0) return;
  output.ran = true;
  try {
    run(worker, input, output);
  } catch (...) {}
}

}  // namespace

std::size_t WorkerCount(unsigned requested) {
  if (requested != 0) return requested;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

BatchResult RunBatch(const std::vector<std::vector<std::size_t>>& groups, std::size_t workers, const RunJob& run,
                     const WriteJob& write, const StartThread& startThread, const std::function<void()>& idle) {
  std::size_t inputs = 0;
  for (const auto& group : groups) inputs += group.size();
  std::vector<JobOutput> outputs(inputs);
  BatchResult result;

  const auto runHere = [&] {
    // In input order on this thread: a group's inputs may be spread between
    // other groups' inputs, so walk the inputs, not the groups.
    result.workers = 1;
    for (std::size_t i = 0; i < inputs; ++i) {
      RunOne(run, 0, i, outputs[i]);
      write(i, outputs[i]);
      outputs[i] = JobOutput{};
    }
    return result;
  };
  if (workers <= 1 || groups.size() <= 1) return runHere();

  std::mutex mutex;
  std::condition_variable finished;
  std::vector<char> done(inputs, 0);
  std::atomic<std::size_t> nextGroup{0};
  const std::size_t threads = workers < groups.size() ? workers : groups.size();

  auto work = [&](std::size_t worker) {
    for (std::size_t g = nextGroup++; g < groups.size(); g = nextGroup++) {
      for (const std::size_t input : groups[g]) {
        JobOutput output;
        RunOne(run, worker, input, output);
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
  for (std::size_t w = 0; w < threads; ++w) {
    try {
      std::function<void()> body = [&work, w] { work(w); };
      pool.push_back(startThread ? startThread(std::move(body)) : std::thread(std::move(body)));
    } catch (const std::system_error& error) {
      result.startFailure = error.code().message();
      break;
    } catch (const std::bad_alloc&) {
      result.startFailure = std::error_code(ENOMEM, std::generic_category()).message();
      break;
    }
  }
  if (pool.empty()) return runHere();
  result.workers = pool.size();

  for (std::size_t i = 0; i < inputs; ++i) {
    JobOutput output;
    {
      std::unique_lock<std::mutex> lock(mutex);
      while (!finished.wait_for(lock, kIdleWait, [&] { return done[i] != 0; })) {
        if (!idle) continue;
        lock.unlock();
        idle();
        lock.lock();
      }
      output = std::move(outputs[i]);
    }
    write(i, output);
  }
  for (std::thread& t : pool) t.join();
  return result;
}

}  // namespace orvanex
