#pragma once

// Failures inside a conversion travel as thrown int codes and are caught in
// one place, the conversion job. Ordinary outcomes are results, not throws.
// The enums name each family; what crosses an interface (the thrown int,
// ConvertSmf's result) is their value as an int (Code).
#include <cstddef>

namespace orvanex {

// What a conversion throws.
enum class ConversionFailure : int {
  kMalformedSmf = 0,   // every failure of the SMF reader
  kReadPastEnd = -48,  // read past the end of a ByteBuffer
  kNoMemory = -108,    // failed allocation (or a size past the limits)
  kListAlloc = 999,    // failed EventList array allocation
};

// What ConvertSmf and RunConversion return.
enum class ConversionResult : int {
  kBuilt = 0,        // the file is in the output buffer
  kDeclined = 1,     // ConfirmSongInfo did not answer 1 (the dialog was cancelled)
  kNotReady = -100,  // a voice library is missing, or the song has no events
};

[[nodiscard]] constexpr int Code(ConversionFailure failure) { return static_cast<int>(failure); }
[[nodiscard]] constexpr int Code(ConversionResult result) { return static_cast<int>(result); }

// Throws the failure as the int the job catches.
[[noreturn]] inline void Throw(ConversionFailure failure) { throw Code(failure); }

// Each code in words, for messages and reports: the one table type of every
// code family (these two, the QB-1 results in qb1/QbResult.h), read with
// the one lookup below.
struct OutcomeText {
  int code;
  const char* text;
};

// The text of `code` in `table`; null for a code the table does not hold.
template <std::size_t N>
[[nodiscard]] constexpr const char* TextOfCode(const OutcomeText (&table)[N], int code) {
  for (const OutcomeText& entry : table)
    if (entry.code == code) return entry.text;
  return nullptr;
}

inline constexpr OutcomeText kConversionFailureTexts[] = {
    {Code(ConversionFailure::kMalformedSmf), "the MIDI file is malformed"},
    {Code(ConversionFailure::kReadPastEnd), "a read went past the end of the data"},
    {Code(ConversionFailure::kNoMemory), "not enough memory"},
    {Code(ConversionFailure::kListAlloc), "not enough memory for the event list"},
};

inline constexpr OutcomeText kConversionResultTexts[] = {
    {Code(ConversionResult::kBuilt), "the file was built"},
    {Code(ConversionResult::kDeclined), "the song information was not confirmed"},
    {Code(ConversionResult::kNotReady), "no voice library, or no events"},
};

}  // namespace orvanex
