#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace orvanex {

// One problem found in a file: what was wrong, and where. Every reader
// reports its problems as this one value (the SMF reader its first, the
// VELM decoder each one), and every front end words it with ReasonOf, so
// that the command line, the picture and the desktop say the same thing for
// the same bytes.
struct Problem {
  Problem() = default;
  Problem(std::uint64_t at, std::string what, std::string in = {})
      : offset(at), text(std::move(what)), file(std::move(in)) {}

  std::uint64_t offset = 0;  // the byte it was found at, from the start of the file
  std::string text;          // what was wrong there; empty: no problem
  std::string file;          // the file, as the front end names it; empty where only the bytes were read

  [[nodiscard]] bool Empty() const { return text.empty(); }
};

// The problem in words: "at byte 18: track chunk 1 of 3 claims 119 bytes;
// 18 follow".
[[nodiscard]] std::string ReasonOf(const Problem& problem);

// The reason after the file: "song.mid: at byte 18: ..." (the reason alone
// when the problem names no file).
[[nodiscard]] std::string ProblemLine(const Problem& problem);

}  // namespace orvanex
