#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "save/SaveGroup.h"

namespace orvanex {

// What one conversion job said, kept until the writer's turn comes: log lines,
// message-box texts and reasons, in the order the job produced them. Their
// texts share one buffer, so that a job's lines cost no allocation each.
struct JobOutput {
  struct Entry {
    bool messageBox = false;  // false: a log line, unless it is a reason
    std::size_t at = 0;       // the text: `size` bytes at `at` in `texts`
    std::size_t size = 0;
    bool reason = false;  // why the step before failed (standard error)
  };
  std::vector<Entry> entries;
  std::string texts;  // every entry's text, in the order they were added

  [[nodiscard]] std::string_view Text(const Entry& e) const { return std::string_view(texts).substr(e.at, e.size); }
  // Adds an entry whose text is `parts` one after another: at the end, or
  // before entries[at].
  void Add(std::initializer_list<std::string_view> parts, bool messageBox = false, bool reason = false) {
    Insert(entries.size(), parts, messageBox, reason);
  }
  void Insert(std::size_t at, std::initializer_list<std::string_view> parts, bool messageBox = false,
              bool reason = false);
  bool ran = false;  // false: the batch stopped before this job began
  // A save the job handed on (SaveDeferral): its line goes in at
  // deferredAt once the save's group has been committed.
  std::unique_ptr<DeferredSave> deferred;
  std::size_t deferredAt = 0;
};

// Starts a thread running `work`; throws std::system_error when it cannot
// (the seam that tests make fail).
using StartThread = std::function<std::thread(std::function<void()> work)>;

struct BatchResult {
  std::size_t workers = 0;   // the workers that ran: fewer when threads failed to start
  std::string startFailure;  // why a thread could not be started (empty: all started)
};

// Runs every input through `run` on `workers` threads and hands each job's
// output to `write` on the calling thread, strictly in input order. Inputs of
// one group (see GroupByOutput) run one after another on one worker, in input
// order; groups are started in the order of their first input. With one
// worker each job runs on the calling thread and is written before the next
// begins. `run` gets the number of its worker (0 to workers - 1), so that each
// worker can keep a converter of its own.
//
// A thread that cannot be started leaves fewer workers; when none starts,
// the calling thread runs every job as with one worker. Once a stop is
// requested (StopRequested), no further job begins: every job that ran is
// still written, in input order, and the others are handed over with `ran`
// false. An exception from `run` ends that job alone.
using RunJob = std::function<void(std::size_t worker, std::size_t input, JobOutput& output)>;
// While the calling thread waits for the next job in input order, `idle`
// (when given) is called every kIdleWait. A job starts only when fewer than
// `ahead` inputs lie between it and the one the writer waits for, so that
// at most `ahead` jobs are finished and waiting for the writer (a slow
// reader of standard output holds the workers back instead of piling up
// their saves and descriptors).
using WriteJob = std::function<void(std::size_t input, JobOutput& output)>;
inline constexpr std::chrono::milliseconds kIdleWait{5};
inline constexpr std::size_t kUnbounded = static_cast<std::size_t>(-1);
BatchResult RunBatch(const std::vector<std::vector<std::size_t>>& groups, std::size_t workers, const RunJob& run,
                     const WriteJob& write, const StartThread& startThread = nullptr,
                     const std::function<void()>& idle = nullptr, std::size_t ahead = kUnbounded);

// The number of workers that `-j N` asks for: N, or one per core for 0.
[[nodiscard]] std::size_t WorkerCount(unsigned requested);

}  // namespace orvanex
