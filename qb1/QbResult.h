#pragma once

// Results of QbConverter::Convert: 0, a sum of the remarks, or one failure.
namespace orvanex {

inline constexpr int kQbNotesLeftOut = 1;  // a note lay outside its channel's 3-octave window
inline constexpr int kQbOutputFull = 2;    // the output area filled up; the events end there

inline constexpr int kQbBadFile = -1;        // failed seek or skip, first chunk not "MMMD", fifth channel, bad gate
inline constexpr int kQbTruncated = -2;      // data end inside a chunk, event or number
inline constexpr int kQbSequenceType = -3;   // score track sequence type not 0
inline constexpr int kQbFormatType = -4;     // score track format type not 0
inline constexpr int kQbTimeBase = -5;       // time-base code invalid
inline constexpr int kQbChunkHeader = -6;    // chunk header not 8 whole bytes
inline constexpr int kQbChunkEnd = -7;       // chunks do not end exactly at the checksum
inline constexpr int kQbExclusive = -9;      // exclusive message unreadable or not skippable
inline constexpr int kQbChecksum = -10;      // checksum mismatch

}  // namespace orvanex
