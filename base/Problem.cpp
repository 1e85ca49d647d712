/*
 * Words a problem as its byte offset and text, with the file name in front when known.
 */
#include "base/Problem.h"

namespace orvanex {

std::string ReasonOf(const Problem& problem) {
  return "at byte " + std::to_string(problem.offset) + ": " + problem.text;
}

std::string ProblemLine(const Problem& problem) {
  if (problem.file.empty()) return ReasonOf(problem);
  return problem.file + ": " + ReasonOf(problem);
}

}  // namespace orvanex
