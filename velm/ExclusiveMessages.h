#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The exclusive messages of a generated file: FF F0, a length byte, then
// that many data bytes, the last of them F7. The encoder writes them; the
// decoder and the score read them back:
//   setup data  rate   43 02 80 R F7                 5 data bytes
//               voice  43 02 S B P W v1 ... v12 F7  19: slot, bank, program, window flags, voice
//   sequence    rate   43 01 80 31 R F7              6: the first event of the sequence data
namespace orvanex {

inline constexpr std::uint8_t kExclusiveStatus[2] = {0xFF, 0xF0};
inline constexpr std::uint8_t kEndOfExclusive = 0xF7;

// One kind of message: its number of data bytes (F7 included) and the bytes
// it begins with.
struct ExclusiveForm {
  std::uint8_t length;
  std::uint8_t prefixLength;
  std::uint8_t prefix[4];
};

inline constexpr ExclusiveForm kSetupRateForm{5, 3, {0x43, 0x02, 0x80}};
inline constexpr ExclusiveForm kVoiceForm{19, 2, {0x43, 0x02}};
inline constexpr ExclusiveForm kSequenceRateForm{6, 4, {0x43, 0x01, 0x80, 0x31}};

// The `length` data bytes at `data` have the length and the first bytes of
// `form`.
[[nodiscard]] inline bool HasForm(const ExclusiveForm& form, const std::uint8_t* data, std::size_t length) {
  return length == form.length && std::memcmp(data, form.prefix, form.prefixLength) == 0;
}

// The same, and they end with F7.
[[nodiscard]] inline bool IsMessage(const ExclusiveForm& form, const std::uint8_t* data, std::size_t length) {
  return HasForm(form, data, length) && data[length - 1] == kEndOfExclusive;
}

}  // namespace orvanex
