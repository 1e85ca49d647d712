#pragma once

#include <string>
#include <vector>

#include "base/ErrorCodes.h"

// Results of QbConverter::Convert: 0, a sum of the remarks, or one failure.
// Convert returns them as int; the int constants below are the enums'
// values as they cross that interface.
namespace orvanex {

enum class QbRemark : int {
  kNotesLeftOut = 1,  // a note lay outside its channel's 3-octave window
  kOutputFull = 2,    // the output area filled up; the events end there
};

enum class QbFailure : int {
  kBadFile = -1,       // failed seek or skip, first chunk not "MMMD", fifth channel, bad gate
  kTruncated = -2,     // data end inside a chunk, event or number
  kSequenceType = -3,  // score track sequence type not 0
  kFormatType = -4,    // score track format type not 0
  kTimeBase = -5,      // time-base code invalid
  kChunkHeader = -6,   // chunk header not 8 whole bytes
  kChunkEnd = -7,      // chunks do not end exactly at the checksum
  kExclusive = -9,     // exclusive message unreadable or not skippable
  kChecksum = -10,     // checksum mismatch
};

[[nodiscard]] constexpr int Code(QbRemark remark) { return static_cast<int>(remark); }
[[nodiscard]] constexpr int Code(QbFailure failure) { return static_cast<int>(failure); }

inline constexpr int kQbNotesLeftOut = Code(QbRemark::kNotesLeftOut);
inline constexpr int kQbOutputFull = Code(QbRemark::kOutputFull);

inline constexpr int kQbBadFile = Code(QbFailure::kBadFile);
inline constexpr int kQbTruncated = Code(QbFailure::kTruncated);
inline constexpr int kQbSequenceType = Code(QbFailure::kSequenceType);
inline constexpr int kQbFormatType = Code(QbFailure::kFormatType);
inline constexpr int kQbTimeBase = Code(QbFailure::kTimeBase);
inline constexpr int kQbChunkHeader = Code(QbFailure::kChunkHeader);
inline constexpr int kQbChunkEnd = Code(QbFailure::kChunkEnd);
inline constexpr int kQbExclusive = Code(QbFailure::kExclusive);
inline constexpr int kQbChecksum = Code(QbFailure::kChecksum);

// What each result means, in words for the user (looked up with TextOfCode).
inline constexpr OutcomeText kQbResultTexts[] = {
    {0, "the QB-1 can play the file"},
    {Code(QbFailure::kBadFile),
     "a seek or skip failed, the first chunk is not \"MMMD\", more than four channels have notes, or a gate time "
     "is malformed"},
    {Code(QbFailure::kTruncated), "the data end in the middle of a chunk, event or number"},
    {Code(QbFailure::kSequenceType), "a score track's sequence type is not 0"},
    {Code(QbFailure::kFormatType), "a score track's format type is not 0"},
    {Code(QbFailure::kTimeBase), "a time-base code is not valid"},
    {Code(QbFailure::kChunkHeader), "a chunk header cannot be read as 8 whole bytes"},
    {Code(QbFailure::kChunkEnd), "the chunks do not end exactly at the checksum"},
    {Code(QbFailure::kExclusive), "an exclusive message cannot be read or skipped"},
    {Code(QbFailure::kChecksum), "the checksum does not match"},
    {Code(QbRemark::kNotesLeftOut),
     "at least one note lay outside the 3-octave window of its QB-1 channel and was left out"},
    {Code(QbRemark::kOutputFull), "the output area filled up; the event stream ends with the last event that fitted"},
};

// What a result means, one line per part ("-2: the data end ..."); a
// positive result is a sum of remarks and gives a line for each.
[[nodiscard]] std::vector<std::string> QbResultMeaning(int result);

}  // namespace orvanex
