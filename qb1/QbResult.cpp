/*
 * Puts a conversion result into words, treating 0 and failures as one code and a positive result
 * as bits.
 */
#include "qb1/QbResult.h"

namespace orvanex {

namespace {

const char* TextOf(int code) { return TextOfCode(kQbResultTexts, code); }

std::string Line(int code, const char* text) { return std::to_string(code) + ": " + text; }

}  // namespace

std::vector<std::string> QbResultMeaning(int result) {
  if (result <= 0) {
    const char* text = TextOf(result);
    return {Line(result, text != nullptr ? text : "an unknown failure")};
  }
  std::vector<std::string> lines;
  // A result of 3 gives two lines, for 1 and then 2; a positive result with neither bit gives
  // none.
  for (const QbRemark remark : {QbRemark::kNotesLeftOut, QbRemark::kOutputFull})
    if (result & Code(remark)) lines.push_back(Line(Code(remark), TextOf(Code(remark))));
  return lines;
}

}  // namespace orvanex
