#pragma once

#include <string>

#include "base/ByteBuffer.h"
#include "base/CaughtFailure.h"
#include "job/ConverterContract.h"

namespace orvanex {

// One ConvertSmf, its thrown failures caught: what the job, the picture and
// the desktop need to say the same reason for the same input.
struct ConversionAttempt {
  int result = 0;        // ConvertSmf's result (0: `out` holds the VELM file); 0 also when it threw
  CaughtFailure thrown;  // what it threw, if it did
  // Why nothing was built: the converter's own reason ("at byte 18: track
  // chunk 1 of 3 claims 119 bytes; 18 follow"), else the thrown code's or
  // the result's words. Empty when the file was built or the user cancelled
  // (result 1).
  std::string reason;

  [[nodiscard]] bool Built() const { return !thrown.failed && result == 0; }
};

// Runs converter.ConvertSmf(in, out) and catches whatever it throws.
[[nodiscard]] ConversionAttempt AttemptConversion(ConverterContract& converter, ByteBuffer& in, ByteBuffer& out);

// The words for a nonzero ConvertSmf result: kConversionResultTexts, else
// "result N".
[[nodiscard]] std::string ResultText(int result);

}  // namespace orvanex
