/*
 * Checks RunBatch, which runs jobs on several threads and hands their outputs to a write callback
 * in input order. Inputs come in groups: a group's jobs run in order on one worker, while
 * different groups may run at the same time. The batch tests pass a job callback, which may fill a
 * JobOutput, and a write callback, which receives it, and compare what the two recorded. They also
 * cover a stop request, threads that fail to start, a limit on running ahead and a throwing job.
 * JobOutput and WorkerCount are tested on their own at the end.
 */
#include "cli/BatchRunner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>

#include "process/StopRequest.h"

namespace orvanex {
namespace {

struct Case {
  const char* name;
  std::size_t workers;
};

class BatchRunnerTest : public testing::TestWithParam<Case> {};

// Inputs 0..11 in groups {0,5,9}, {1}, {2,3}, {4,6,7,8,10,11}.
const std::vector<std::vector<std::size_t>> kGroups = {{0, 5, 9}, {1}, {2, 3}, {4, 6, 7, 8, 10, 11}};

TEST_P(BatchRunnerTest, WritesInInputOrderAndRunsEachGroupInOrderOnOneWorker) {
  // `started` and `workerOf` are filled from several threads and need the mutex. `written` has no
  // lock: it relies on RunBatch not making two write calls at once.
  std::mutex mutex;
  std::vector<std::size_t> started;  // the order jobs began in
  // 99 is no worker's number, so an input that never ran fails the upper bound below.
  std::vector<std::size_t> workerOf(12, 99);
  std::vector<std::size_t> written;
  RunBatch(
      kGroups, GetParam().workers,
      [&](std::size_t worker, std::size_t input, JobOutput& output) {
        {
          const std::lock_guard<std::mutex> lock(mutex);
          started.push_back(input);
          workerOf[input] = worker;
        }
        output.Add({"line of ", std::to_string(input)});
        output.Add({"box of ", std::to_string(input)}, true);
      },
      [&](std::size_t input, const JobOutput& output) {
        ASSERT_EQ(output.entries.size(), 2u);
        EXPECT_EQ(output.Text(output.entries[0]), "line of " + std::to_string(input));
        EXPECT_TRUE(output.entries[1].messageBox);
        written.push_back(input);
      });
  EXPECT_EQ(written, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  ASSERT_EQ(started.size(), 12u);
  for (const auto& group : kGroups) {
    std::size_t last = 0;
    for (std::size_t k = 0; k < group.size(); ++k) {
      // The place of an input in `started` tells when it began. For group {0, 5, 9} the places
      // must rise, whatever other groups put between them.
      const auto at = std::find(started.begin(), started.end(), group[k]) - started.begin();
      if (k > 0) {
        EXPECT_GT(static_cast<std::size_t>(at), last) << "input " << group[k];
      }
      last = static_cast<std::size_t>(at);
      EXPECT_EQ(workerOf[group[k]], workerOf[group[0]]) << "input " << group[k];
      EXPECT_LT(workerOf[group[k]], GetParam().workers == 0 ? 1 : GetParam().workers);
    }
  }
}

// The last case has more workers than the four groups can keep busy. The names become part of the
// test names, where GoogleTest allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Workers, BatchRunnerTest,
                         testing::Values(Case{"one", 1}, Case{"two", 2}, Case{"four", 4}, Case{"more_than_groups", 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BatchRunnerTest, OneWorkerWritesEachJobBeforeTheNextRuns) {
  std::vector<std::string> events;
  RunBatch(
      {{0, 2}, {1}}, 1,
      [&](std::size_t, std::size_t input, JobOutput&) { events.push_back("run " + std::to_string(input)); },
      [&](std::size_t input, const JobOutput&) { events.push_back("write " + std::to_string(input)); });
  // Runs follow input order and not group order: input 1 of the second group comes between 0 and 2
  // of the first.
  EXPECT_EQ(events, (std::vector<std::string>{"run 0", "write 0", "run 1", "write 1", "run 2", "write 2"}));
}

TEST(BatchRunnerTest, AStopRequestStartsNoFurtherJobAndWritesEveryJobThatRan) {
  for (const std::size_t workers : {std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE(workers);
    std::vector<std::size_t> written;
    // char and not bool: std::vector<bool> packs its elements into shared bytes, so workers
    // setting different elements would race.
    std::vector<char> ran(12, 0);
    RunBatch(
        kGroups, workers,
        [&](std::size_t, std::size_t input, JobOutput& output) {
          ran[input] = 1;
          output.Add({std::to_string(input)});
          // The request is made from inside job 3, which still finishes and keeps its output.
          if (input == 3) RequestStop(SIGINT);
        },
        [&](std::size_t input, const JobOutput& output) {
          // The writer is called for each input, with `ran` false for those the stop left out.
          EXPECT_EQ(output.ran, ran[input] != 0) << input;
          if (output.ran) {
            ASSERT_EQ(output.entries.size(), 1u);
            EXPECT_EQ(output.Text(output.entries[0]), std::to_string(input));
          }
          written.push_back(input);
        });
    // The request outlives the batch; left set, it would keep the next round's jobs from starting.
    ClearStopRequest();
    EXPECT_EQ(written, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Input 3's group is {2, 3}: nothing after it on its worker ran.
    EXPECT_TRUE(ran[3]);
    // A single worker has run 0, 1, 2 and 3 by then. With four, timing decides how many others had
    // begun, so no count is checked.
    if (workers == 1) {
      EXPECT_EQ(std::count(ran.begin(), ran.end(), 1), 4);
    }
  }
}

TEST(BatchRunnerTest, ThreadsThatCannotStartLeaveFewerWorkers) {
  for (const int startable : {0, 1, 2}) {
    SCOPED_TRACE(startable);
    int started = 0;
    // Takes the place of normal thread creation and throws once `startable` threads exist, as
    // std::thread does when the system can give no more.
    const StartThread failing = [&](std::function<void()> work) {
      if (started == startable) throw std::system_error(EAGAIN, std::generic_category());
      ++started;
      return std::thread(std::move(work));
    };
    std::vector<std::size_t> written;
    std::set<std::size_t> workersSeen;
    std::mutex mutex;
    const BatchResult result = RunBatch(
        kGroups, 4,
        [&](std::size_t worker, std::size_t, JobOutput&) {
          const std::lock_guard<std::mutex> lock(mutex);
          workersSeen.insert(worker);
        },
        [&](std::size_t input, const JobOutput& output) {
          EXPECT_TRUE(output.ran);
          written.push_back(input);
        },
        failing);
    EXPECT_EQ(written, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // With no thread at all, this thread does the work as worker 0.
    EXPECT_EQ(result.workers, startable == 0 ? 1u : static_cast<std::size_t>(startable));
    // This is the system's own text for EAGAIN, carried over from the exception.
    EXPECT_EQ(result.startFailure, "Resource temporarily unavailable");
    // Workers are numbered below the real count, not below the 4 asked for.
    for (const std::size_t w : workersSeen) EXPECT_LT(w, result.workers);
  }
}

TEST(BatchRunnerTest, NoJobRunsFurtherAheadOfTheWriterThanAllowed) {
  // Groups whose later inputs lie far behind their first ones: a worker
  // that must wait with one group takes the next, so the bound never
  // leaves the writer waiting for a group nobody took.
  const std::vector<std::vector<std::size_t>> spread = {{0, 8}, {1, 9}, {2, 10}, {3, 11}, {4}, {5}, {6}, {7}};
  struct Case {
    std::size_t workers;
    std::size_t ahead;
  };
  for (const Case c : {Case{2, 1}, Case{2, 3}, Case{4, 2}, Case{9, 4}}) {
    SCOPED_TRACE(std::to_string(c.workers) + " workers, " + std::to_string(c.ahead) + " ahead");
    std::mutex mutex;
    // The lowest input not yet written: the write callback moves it to input + 1.
    std::size_t writerAt = 0;
    std::size_t furthest = 0;  // the most inputs a job began past the one written last
    std::vector<std::size_t> written;
    RunBatch(
        spread, c.workers,
        [&](std::size_t, std::size_t input, JobOutput&) {
          const std::lock_guard<std::mutex> lock(mutex);
          // Writing goes in input order, so a job that is just beginning is not below `writerAt`
          // and the unsigned difference cannot wrap. With `writerAt` at 4, job 6 counts as 2
          // ahead, too far for a limit of 1.
          furthest = std::max(furthest, input - writerAt);
        },
        [&](std::size_t input, const JobOutput&) {
          {
            const std::lock_guard<std::mutex> lock(mutex);
            written.push_back(input);
            writerAt = input + 1;
          }
          // A slow reader: each job's writing takes a while.
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        nullptr, nullptr, c.ahead);
    EXPECT_EQ(written, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // The writer takes a job's output just before it writes it: the job
    // being written aside, at most `ahead` jobs are run ahead of it.
    EXPECT_LE(furthest, c.ahead);
  }
}

TEST(BatchRunnerTest, AJobThatThrowsEndsAlone) {
  std::vector<std::size_t> written;
  RunBatch(
      kGroups, 2,
      [&](std::size_t, std::size_t input, JobOutput& output) {
        output.Add({"begun"});
        // Input 9 follows 5 in the same group, and its entry is counted below too, so the worker
        // must go on after the throw. The entry added before the throw is kept.
        if (input == 5) throw std::bad_alloc();
      },
      [&](std::size_t input, const JobOutput& output) {
        EXPECT_EQ(output.entries.size(), 1u);
        written.push_back(input);
      });
  EXPECT_EQ(written.size(), 12u);
}

// Lines put in later between earlier ones (a deferred save's verdict, the
// suggested channels) keep every entry's own text and kind.
TEST(JobOutputTest, InsertedEntriesKeepTheirTextsAndKinds) {
  JobOutput output;
  output.Add({"IN:\t", "song.mid"});
  output.Add({""});
  // Each index counts in the list as it stands at that moment. The error goes in at 1 and its
  // reason at 2; the message box put in at 0 then moves them to 2 and 3.
  output.Insert(1, {"ERROR: Could not save ", "song.vlm"});
  output.Insert(2, {"song.vlm", ": ", "No space left on device"}, false, true);
  output.Insert(0, {"song.mid: ", "title cut"}, true);
  const std::vector<std::string> texts = {"song.mid: title cut", "IN:\tsong.mid", "ERROR: Could not save song.vlm",
                                          "song.vlm: No space left on device", ""};
  ASSERT_EQ(output.entries.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(output.Text(output.entries[i]), texts[i]) << i;
    EXPECT_EQ(output.entries[i].messageBox, i == 0) << i;
    EXPECT_EQ(output.entries[i].reason, i == 3) << i;
  }
}

TEST(WorkerCountTest, ZeroMeansOnePerCore) {
  EXPECT_EQ(WorkerCount(3), 3u);
  // The core count differs between machines, so only the lower bound can be checked.
  EXPECT_GE(WorkerCount(0), 1u);
}

}  // namespace
}  // namespace orvanex
