// Running out of memory anywhere in a job: every allocation through operator
// new of one real job (reader, pipeline, build, QB-1 check, save, log) is
// made to fail in turn.
// Each run must end with the job's own lines and its closing empty line,
// with the old output whole or the new one complete, and no temporary left.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

#include "job/ConversionJob.h"
#include "job/ConversionLog.h"
#include "save/StaleTemporaries.h"
#include "pipeline/DefaultVoiceConverter.h"
#include "qb1/Qb1CheckFactory.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/TempDir.h"

// This program's operator new is malloc, so free is its operator delete;
// GCC cannot see that once the two are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// The seam: operator new of this test program fails on the Nth allocation
// of the thread that armed it (-1: never). Other threads are not touched.
thread_local long allocationsLeft = -1;
thread_local bool failed = false;

void* Allocate(std::size_t size, std::size_t alignment = 0) {
  if (allocationsLeft == 0) {
    failed = true;
    allocationsLeft = -1;  // one failure per run: what follows is the handling
    throw std::bad_alloc();
  }
  if (allocationsLeft > 0) --allocationsLeft;
  void* block = alignment == 0 ? std::malloc(size == 0 ? 1 : size)
                               : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }

namespace orvanex {
namespace {

using test::SmfBuilder;
using test::TrackBuilder;

struct ConfirmingConverter : DefaultVoiceConverter {
  int ConfirmSongInfo() override { return 1; }
};

// The pane and message box record with the seam disarmed: the job's own
// allocations are the ones under test.
struct Recorder : LogPane, MessageBox {
  std::vector<std::string> lines;
  void AppendLine(std::string_view text) override {
    const long saved = allocationsLeft;
    allocationsLeft = -1;
    lines.emplace_back(text);
    allocationsLeft = saved;
  }
  void ShowMessage(std::string_view, std::string_view text) override { AppendLine(text); }
};

std::vector<std::string> TemporariesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (IsTemporaryName(entry.path().filename().string())) found.push_back(entry.path().filename().string());
  return found;
}

TEST(JobMemory, EveryFailedAllocationEndsTheJobCleanly) {
  const test::Bytes smf = SmfBuilder(0, 480)
                              .Track(TrackBuilder()
                                         .Delta(0)
                                         .Program(0, 0)
                                         .Delta(0)
                                         .NoteOn(0, 60, 100)
                                         .Delta(480)
                                         .NoteOff(0, 60)
                                         .Delta(0)
                                         .EndOfTrack())
                              .Build();
  test::TempDir dir;
  const std::string input = dir / "song.mid";
  const std::string output = dir / "song.vlm";
  test::WriteBytes(input, std::string(smf.begin(), smf.end()));
  ConfirmingConverter converter;
  LogFileSink sink(LogFileSink::PathIn(dir.Path() + "/"));

  // The complete output, made once without failures.
  std::string complete;
  {
    Recorder recorder;
    ConversionJob job(converter, Qb1CheckFactory(), recorder, recorder, &sink);
    job.ConvertFile(input);
    ASSERT_EQ(recorder.lines.size(), 3u);
    complete = test::ReadBytes(output);
  }
  ASSERT_FALSE(complete.empty());

  int failures = 0;
  for (long n = 0;; ++n) {
    SCOPED_TRACE(n);
    test::WriteBytes(output, "old output");
    std::filesystem::remove(dir / "KqcQB1.log");
    Recorder recorder;
    ConversionJob job(converter, Qb1CheckFactory(), recorder, recorder, &sink);
    failed = false;
    allocationsLeft = n;
    job.ConvertFile(input);
    allocationsLeft = -1;
    if (!failed) break;  // n passed the job's last allocation
    ++failures;
    ASSERT_FALSE(recorder.lines.empty());
    EXPECT_EQ(recorder.lines.back(), "");
    const std::string saved = test::ReadBytes(output);
    const bool out = recorder.lines.size() >= 2 && recorder.lines[recorder.lines.size() - 2].rfind("OUT:\t", 0) == 0;
    // Whatever failed, the file is the old one or the complete new one, and
    // the new one only with its OUT line.
    EXPECT_TRUE(saved == "old output" || saved == complete);
    if (saved == complete) {
      EXPECT_TRUE(out) << recorder.lines[0];
    }
    EXPECT_TRUE(TemporariesIn(dir.Path()).empty());
  }
  // The seam reached allocations all along the job (23 of them for this
  // song: the reader keeps one open-note table for the track it reads, and
  // the job's lines and save names are each made in one block).
  EXPECT_GT(failures, 20);
}

}  // namespace
}  // namespace orvanex
