#pragma once

// The QB-1 check as the conversion job runs it (a 65536-byte area), plus a
// small area taken from the input's size so that the sink's refusals are
// reached too. A converter used for the previous input must give the same
// answer as a new one: it is meant to start every conversion afresh.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "FuzzSupport.h"
#include "job/QbCheckContract.h"
#include "qb1/QbConverter.h"
#include "qb1/QbNoteReport.h"

namespace orvanex::fuzz {

struct QbOutcome {
  int result = 0;
  std::uint32_t written = 0;
};

inline QbOutcome RunQb(QbConverter& converter, const std::uint8_t* file, std::uint32_t size, std::uint8_t* area,
                       std::uint32_t capacity) {
  QbOutcome outcome;
  outcome.written = 0xFFFFFFFFu;  // must stay so on failure
  outcome.result = converter.Convert(file, size, area, capacity, outcome.written);
  Expect(outcome.result >= -10 && outcome.result <= 3 && outcome.result != -8, "QB-1 result out of range");
  if (outcome.result < 0) {
    Expect(outcome.written == 0xFFFFFFFFu, "written size set on failure");
  } else {
    Expect(outcome.written <= capacity, "written size beyond the area");
    Expect(outcome.written >= 84 || capacity < 84, "setup block missing");
    Expect((outcome.written - 84) % 2 == 0 || capacity < 84, "events are 2 bytes each");
  }
  return outcome;
}

// The same conversion with a note report: the same result and bytes, and on
// success every note index once at most, with notes outside a window exactly
// when the result says so.
inline void CheckReport(QbConverter& converter, const std::uint8_t* file, std::uint32_t size, std::uint32_t capacity,
                        const QbOutcome& plain, const std::uint8_t* plainBytes, std::uint8_t* area) {
  QbNoteReport report;
  std::uint32_t written = 0xFFFFFFFFu;
  const int result = converter.Convert(file, size, area, capacity, written, &report);
  Expect(result == plain.result, "a note report changes the result");
  Expect(report.complete == (result >= 0), "a note report's completeness differs from the result");
  if (result < 0) return;
  Expect(written == plain.written, "a note report changes the size");
  Expect(std::memcmp(area, plainBytes, written) == 0, "a note report changes the bytes");
  bool outside = false;
  std::uint32_t most = 0;
  for (const QbNote& note : report.notes) {
    outside = outside || note.outcome == QbNoteOutcome::kOutsideWindow;
    if (note.index + 1 > most) most = note.index + 1;
  }
  Expect(outside == ((result & kQbNotesLeftOut) != 0), "the report's notes outside a window differ from the result");
  // Indices 0 to most - 1, each once: as many notes as the largest index
  // allows, and none twice.
  Expect(report.notes.size() == most, "a note is reported twice or not at all");
  std::vector<bool> seen(most, false);
  for (const QbNote& note : report.notes) {
    Expect(!seen[note.index], "a note is reported twice");
    seen[note.index] = true;
  }
}

// Checks one VELM file (any bytes) and returns the outcome with the job's area.
// The same object then converts half of the file and the whole file again:
// whatever the first conversions left behind must not change the answer.
inline QbOutcome CheckQb(const std::uint8_t* file, std::size_t size) {
  static std::uint8_t areaA[kQbAreaSize];
  static std::uint8_t areaB[kQbAreaSize];
  if (size > 0xFFFFFFFFu) return {};
  const auto n = static_cast<std::uint32_t>(size);

  auto* converter = static_cast<QbConverter*>(std::malloc(sizeof(QbConverter)));
  if (converter == nullptr) Broken("out of memory");
  new (converter) QbConverter();
  const QbOutcome first = RunQb(*converter, file, n, areaA, kQbAreaSize);
  CheckReport(*converter, file, n, kQbAreaSize, first, areaA, areaB);
  static const bool verbose = std::getenv("ORVANEX_FUZZ_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "QB-1 result %d, %u bytes\n", first.result, first.result >= 0 ? first.written : 0);

  (void)RunQb(*converter, file, n / 2, areaB, kQbAreaSize);
  const QbOutcome again = RunQb(*converter, file, n, areaB, kQbAreaSize);
  Expect(first.result == again.result, "a reused converter gives another result");
  if (first.result >= 0) {
    Expect(first.written == again.written, "a reused converter gives another size");
    Expect(std::memcmp(areaA, areaB, first.written) == 0, "a reused converter writes other bytes");
  }

  // A small area cuts the event stream short; it cannot make a good file bad,
  // and from 84 bytes on (the whole setup block) it holds a prefix.
  const std::uint32_t small = static_cast<std::uint32_t>(size % 131);
  const QbOutcome cut = RunQb(*converter, file, n, areaB, small);
  if (cut.result >= 0) {
    static std::uint8_t areaC[kQbAreaSize];
    static std::uint8_t cutBytes[kQbAreaSize];
    std::memcpy(cutBytes, areaB, cut.written);
    CheckReport(*converter, file, n, small, cut, cutBytes, areaC);
  }
  Expect(cut.result >= 0 || first.result < 0, "a smaller area fails a file that converts");
  if (first.result >= 0 && cut.result >= 0 && small >= 84) {
    Expect(cut.written <= first.written, "a smaller area holds more");
    Expect(std::memcmp(areaA, areaB, cut.written) == 0, "a smaller area holds other bytes");
  }
  converter->~QbConverter();
  std::free(converter);
  return first;
}

}  // namespace orvanex::fuzz
