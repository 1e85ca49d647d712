#pragma once

#include <exception>
#include <new>
#include <optional>
#include <string>

#include "base/ErrorCodes.h"

namespace orvanex {

// A failure that left a conversion step, as a value. Conversions throw int
// codes (ConversionFailure) where their interface says so; everyone who
// only needs to know that the step failed, and why, runs it through
// CatchFailure instead of catching the codes again.
struct CaughtFailure {
  bool failed = false;
  std::optional<int> code;  // the int code thrown; none for an exception of another kind
  std::string text;         // the code's words, "failure code N", an exception's own text, or "an unexpected failure"
};

// The words for a thrown code: kConversionFailureTexts, else "failure code N".
[[nodiscard]] inline std::string ThrownCodeText(int code) {
  const char* text = TextOfCode(kConversionFailureTexts, code);
  return text != nullptr ? text : "failure code " + std::to_string(code);
}

// Runs `step` (no arguments) and gives what it threw; `failed` is false when
// it returned. A failed allocation reads as kNoMemory's words without a code.
template <class Step>
[[nodiscard]] CaughtFailure CatchFailure(Step&& step) {
  CaughtFailure caught;
  try {
    step();
    return caught;
  } catch (int code) {
    caught.code = code;
    caught.text = ThrownCodeText(code);
  } catch (const std::bad_alloc&) {
    caught.text = ThrownCodeText(Code(ConversionFailure::kNoMemory));
  } catch (const std::exception& e) {
    caught.text = e.what();
  } catch (...) {
    caught.text = "an unexpected failure";
  }
  caught.failed = true;
  return caught;
}

}  // namespace orvanex
