/*
 * Runs one conversion and reduces its outcome, returned or thrown, to a result and a reason in
 * words.
 */
#include "job/ConversionAttempt.h"

#include "base/ErrorCodes.h"

namespace orvanex {

std::string ResultText(int result) {
  const char* text = TextOfCode(kConversionResultTexts, result);
  return text != nullptr ? text : "result " + std::to_string(result);
}

ConversionAttempt AttemptConversion(ConverterContract& converter, ByteBuffer& in, ByteBuffer& out) {
  ConversionAttempt attempt;
  // A throw skips the assignment and leaves the result at 0, so success has to be judged with
  // Built(), not by the result alone.
  attempt.thrown = CatchFailure([&] { attempt.result = converter.ConvertSmf(in, out); });
  if (attempt.Built() || (!attempt.thrown.failed && attempt.result == Code(ConversionResult::kDeclined)))
    return attempt;
  // The user's own cancel needs no explaining; every other way out does.
  const std::string known = converter.FailureReason();
  if (!known.empty()) attempt.reason = known;
  else attempt.reason = attempt.thrown.failed ? attempt.thrown.text : ResultText(attempt.result);
  return attempt;
}

}  // namespace orvanex
