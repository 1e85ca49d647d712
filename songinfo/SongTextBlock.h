#pragma once

#include <cstddef>
#include <string_view>

namespace orvanex {

// The song texts that the contents information carries in fixed slots: a
// two-character country code (not terminated) and six NUL-terminated slots of
// 256 bytes. Texts are held escaped; a slot keeps at most 255 bytes, cut by
// CutToSlot so that an escape pair or a double-byte character is never split.
class SongTextBlock {
 public:
  static constexpr std::size_t kSlotCount = 6;
  static constexpr std::size_t kSlotSize = 256;
  enum Slot : std::size_t {
    kTitle = 0,
    kComposer = 1,
    kLyricist = 2,
    kArranger = 3,
    kArtist = 4,
    kExtra = 5,  // filled by the MIDI reader only; never written to a file
  };

  SongTextBlock();
  virtual ~SongTextBlock();
  SongTextBlock(const SongTextBlock&) = default;
  SongTextBlock& operator=(const SongTextBlock&) = default;

  // CountryCode "JP", all six slots empty.
  void Reset();

  // Always two bytes (they may be zero bytes).
  [[nodiscard]] std::string_view CountryCode() const { return {countryCode_, 2}; }
  // Takes the first two bytes of `code`, padding with zero bytes.
  void SetCountryCode(std::string_view code);

  [[nodiscard]] std::string_view Text(std::size_t slot) const;
  // Stores the longest prefix of `escaped` that fits (CutToSlot). A slot
  // number of 6 or more is ignored.
  void SetText(std::size_t slot, std::string_view escaped);

  [[nodiscard]] std::string_view Title() const { return Text(kTitle); }
  [[nodiscard]] std::string_view Composer() const { return Text(kComposer); }
  [[nodiscard]] std::string_view Lyricist() const { return Text(kLyricist); }
  [[nodiscard]] std::string_view Arranger() const { return Text(kArranger); }
  [[nodiscard]] std::string_view Artist() const { return Text(kArtist); }
  void SetTitle(std::string_view escaped) { SetText(kTitle, escaped); }
  void SetComposer(std::string_view escaped) { SetText(kComposer, escaped); }
  void SetLyricist(std::string_view escaped) { SetText(kLyricist, escaped); }
  void SetArranger(std::string_view escaped) { SetText(kArranger, escaped); }
  void SetArtist(std::string_view escaped) { SetText(kArtist, escaped); }

 private:
  char countryCode_[2];
  char slots_[kSlotCount][kSlotSize];
};

}  // namespace orvanex
