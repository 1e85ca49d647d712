#include "cli/BatchRunner.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>

#include "process/StopRequest.h"

namespace orvanex {

namespace {

// One job, unless the batch is stopping. Nothing escapes: a job that throws
// (out of memory in the recorder) is over with what it recorded.
void RunOne(const RunJob& run, std::size_t worker, std::size_t input, JobOutput& output) {
  // A skipped input keeps `ran` as it was but is still marked done and written, so a stop does not
  // leave the writing loop waiting.
  if (StopRequested() != 0) return;
  output.ran = true;
  try {
    run(worker, input, output);
  } catch (...) {}
}

// The workers' side of a batch. Each worker holds the groups it took and
// runs, of their next inputs, the lowest one that may start: one less than
// `ahead` inputs past the one the writer waits for. A worker with nothing
// that may start takes the next group when its first input may start, and
// otherwise waits for the writer. So no group ever waits for a worker that
// waits for the writer, and at most `ahead` jobs are finished but not yet
// taken by the writer (each may hold a written save and its descriptors).
class Pool {
 public:
  Pool(const std::vector<std::vector<std::size_t>>& groups, const RunJob& run, std::size_t ahead, std::size_t inputs)
      : groups_(groups), run_(run), ahead_(ahead == 0 ? 1 : ahead), outputs_(inputs), done_(inputs, 0) {}

  void Work(std::size_t worker) {
    std::vector<std::pair<std::size_t, std::size_t>> held;  // group, its next input's place
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      std::size_t best = held.size();
      for (std::size_t k = 0; k < held.size(); ++k) {
        const std::size_t input = groups_[held[k].first][held[k].second];
        if (MayStart(input) && (best == held.size() || input < groups_[held[best].first][held[best].second])) best = k;
      }
      if (best < held.size()) {
        const std::size_t input = groups_[held[best].first][held[best].second];
        if (++held[best].second == groups_[held[best].first].size())
          held.erase(held.begin() + static_cast<std::ptrdiff_t>(best));
        lock.unlock();
        JobOutput output;
        RunOne(run_, worker, input, output);
        lock.lock();
        outputs_[input] = std::move(output);
        done_[input] = 1;
        finished_.notify_all();
        continue;
      }
      if (nextGroup_ < groups_.size() && MayStart(groups_[nextGroup_].front())) {
        held.emplace_back(nextGroup_++, 0);
        continue;
      }
      if (held.empty() && nextGroup_ == groups_.size()) return;
      room_.wait(lock);
    }
  }

  // The writer's side: waits for input i's job (calling `idle` every
  // kIdleWait meanwhile) and takes its output.
  JobOutput Take(std::size_t i, const std::function<void()>& idle) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!finished_.wait_for(lock, kIdleWait, [&] { return done_[i] != 0; })) {
      if (!idle) continue;
      lock.unlock();
      idle();
      lock.lock();
    }
    JobOutput output = std::move(outputs_[i]);
    outputs_[i] = JobOutput{};
    writerAt_ = i + 1;
    room_.notify_all();
    return output;
  }

 private:
  [[nodiscard]] bool MayStart(std::size_t input) const { return input < writerAt_ || input - writerAt_ < ahead_; }

  const std::vector<std::vector<std::size_t>>& groups_;
  const RunJob& run_;
  const std::size_t ahead_;
  std::mutex mutex_;
  std::condition_variable finished_;  // a job is done
  std::condition_variable room_;      // the writer took a job
  std::vector<JobOutput> outputs_;
  std::vector<char> done_;
  std::size_t nextGroup_ = 0;
  std::size_t writerAt_ = 0;  // the input the writer waits for next
};

}  // namespace

void JobOutput::Insert(std::size_t at, std::initializer_list<std::string_view> parts, bool messageBox, bool reason) {
  // Without memory for the entry its text stays as unused bytes.
  Entry entry{messageBox, texts.size(), 0, reason};
  for (const std::string_view part : parts) texts.append(part);
  entry.size = texts.size() - entry.at;
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), entry);
}

std::size_t WorkerCount(unsigned requested) {
  if (requested != 0) return requested;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

BatchResult RunBatch(const std::vector<std::vector<std::size_t>>& groups, std::size_t workers, const RunJob& run,
                     const WriteJob& write, const StartThread& startThread, const std::function<void()>& idle,
                     std::size_t ahead) {
  std::size_t inputs = 0;
  for (const auto& group : groups) inputs += group.size();
  BatchResult result;

  const auto runHere = [&] {
    // In input order on this thread: a group's inputs may be spread between
    // other groups' inputs, so walk the inputs, not the groups.
    result.workers = 1;
    for (std::size_t i = 0; i < inputs; ++i) {
      JobOutput output;
      RunOne(run, 0, i, output);
      write(i, output);
    }
    return result;
  };
  if (workers <= 1 || groups.size() <= 1) return runHere();

  Pool pool(groups, run, ahead, inputs);
  const std::size_t threads = workers < groups.size() ? workers : groups.size();
  std::vector<std::thread> threadList;
  threadList.reserve(threads);
  for (std::size_t w = 0; w < threads; ++w) {
    try {
      std::function<void()> body = [&pool, w] { pool.Work(w); };
      threadList.push_back(startThread ? startThread(std::move(body)) : std::thread(std::move(body)));
    } catch (const std::system_error& error) {
      result.startFailure = error.code().message();
      break;
    } catch (const std::bad_alloc&) {
      result.startFailure = std::error_code(ENOMEM, std::generic_category()).message();
      break;
    }
  }
  if (threadList.empty()) return runHere();
  result.workers = threadList.size();

  for (std::size_t i = 0; i < inputs; ++i) {
    JobOutput output = pool.Take(i, idle);
    write(i, output);
  }
  for (std::thread& t : threadList) t.join();
  return result;
}

}  // namespace orvanex
