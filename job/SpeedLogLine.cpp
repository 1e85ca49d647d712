/*
 * Compares the end of the VELM file with the song's own and words the difference as a log line,
 * chosen by direction and by the advice that suits the program.
 */
#include "job/SpeedLogLine.h"

#include <cmath>
#include <cstdio>

#include "base/ResourceStrings.h"

namespace orvanex {

namespace {

std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

std::optional<std::string> SpeedWarning(const SongSpeed& speed, ArrangeAdvice advice) {
  std::string line;
  if (!SpeedWarning(speed, advice, line)) return std::nullopt;
  return line;
}

bool SpeedWarning(const SongSpeed& speed, ArrangeAdvice advice, std::string& line) {
  // Keeps the division below from a zero length; the negated comparison also turns away NaN.
  if (!speed.measured || !(speed.songEndSeconds > 0)) return false;
  const double late = speed.velmEndSeconds - speed.songEndSeconds;
  const double share = std::fabs(late) / speed.songEndSeconds;
  if (!(share > kSpeedTolerance)) return false;
  const bool commandLine = advice == ArrangeAdvice::kCommandLine;
  const int number = late > 0 ? (commandLine ? kIdsSpeedLateCommandLine : kIdsSpeedLateDesktop)
                              : (commandLine ? kIdsSpeedEarlyCommandLine : kIdsSpeedEarlyDesktop);
  // A 200 s song ending at 205 s gives "5.0" and "2.5".
  FillTextInto(line, LoadResourceString(number), {OneDecimal(std::fabs(late)), OneDecimal(share * 100)});
  return true;
}

}  // namespace orvanex
