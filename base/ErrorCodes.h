#pragma once

// Failures inside a conversion travel as thrown int codes and are caught in
// one place, the conversion job. Ordinary outcomes are results, not throws.
namespace orvanex {

inline constexpr int kErrMalformedSmf = 0;     // every failure of the SMF reader
inline constexpr int kErrNoMemory = -108;      // failed allocation (or a size past the limits)
inline constexpr int kErrReadPastEnd = -48;    // read past the end of a ByteBuffer
inline constexpr int kErrListAlloc = 999;      // failed EventList array allocation

}  // namespace orvanex
