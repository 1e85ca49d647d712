#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace orvanex {

// What one conversion job said, kept until the writer's turn comes: log lines
// and diagnostics (message-box texts, reasons, remarks), in the order the job
// produced them.
struct JobOutput {
  struct Entry {
    bool diagnostic = false;  // true: for standard error; false: a log line
    std::string text;
  };
  std::vector<Entry> entries;
};

// Runs every input through `run` on `workers` threads and hands each job's
// output to `write` on the calling thread, strictly in input order. Inputs of
// one group (see GroupByOutput) run one after another on one worker, in input
// order; groups are started in the order of their first input. With one
// worker each job runs on the calling thread and is written before the next
// begins. `run` gets the number of its worker (0 to workers - 1), so that each
// worker can keep a converter of its own.
using RunJob = std::function<void(std::size_t worker, std::size_t input, JobOutput& output)>;
using WriteJob = std::function<void(std::size_t input, const JobOutput& output)>;
void RunBatch(const std::vector<std::vector<std::size_t>>& groups, std::size_t workers, const RunJob& run,
              const WriteJob& write);

// The number of workers that `-j N` asks for: N, or one per core for 0.
[[nodiscard]] std::size_t WorkerCount(unsigned requested);

}  // namespace orvanex
