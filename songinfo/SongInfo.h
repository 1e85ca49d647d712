#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "songinfo/InfoText.h"
#include "songinfo/SongInfoDefaults.h"
#include "songinfo/SongTextBlock.h"

namespace orvanex {

// Copy-status codes (0x02 is never produced).
inline constexpr std::uint8_t kCopyStatusSaveOkCopyOk = 0x00;
inline constexpr std::uint8_t kCopyStatusSaveOkCopyNo = 0x01;
inline constexpr std::uint8_t kCopyStatusSaveNoCopyNo = 0x03;
// The one contents type offered: "Melody".
inline constexpr std::uint8_t kContentsTypeMelody = 0x00;

// The song information of the conversion in progress, from which the
// contents information is built. Every song text (the three texts before
// Copyright, Copyright, the two dates and the five used slots) is held
// escaped; the three AuxTexts (A0, A1, A2) are not.
class SongInfo {
 public:
  static constexpr std::size_t kAuxTextCount = 3;

  SongInfo();
  virtual ~SongInfo();
  SongInfo(const SongInfo&) = default;
  SongInfo& operator=(const SongInfo&) = default;

  // All codes 0, all texts empty, the text block reset.
  void ResetSongInfo();

  // Copies the defaults in, escaping the texts; ContentsClass, ContentsCode
  // and the AuxTexts keep their values. The text block is replaced by a
  // fresh one (CountryCode "JP", slot 5 empty).
  void ApplyDefaults(const SongInfoDefaults& defaults);

  [[nodiscard]] const SongTextBlock& TextBlock() const { return textBlock_; }
  // Replaces the whole text block by a copy of `block`.
  void SetTextBlock(const SongTextBlock& block) { textBlock_ = block; }

  [[nodiscard]] std::uint8_t ContentsClass() const { return contentsClass_; }
  [[nodiscard]] std::uint8_t ContentsType() const { return contentsType_; }
  [[nodiscard]] std::uint8_t ContentsCode() const { return contentsCode_; }
  [[nodiscard]] std::uint8_t CopyStatus() const { return copyStatus_; }
  void SetContentsClass(std::uint8_t code) { contentsClass_ = code; }
  void SetContentsType(std::uint8_t code) { contentsType_ = code; }
  void SetContentsCode(std::uint8_t code) { contentsCode_ = code; }
  void SetCopyStatus(std::uint8_t code) { copyStatus_ = code; }

  [[nodiscard]] const std::string& Vendor() const { return vendor_; }
  [[nodiscard]] const std::string& Carrier() const { return carrier_; }
  [[nodiscard]] const std::string& Category() const { return category_; }
  [[nodiscard]] const std::string& Copyright() const { return copyright_; }
  [[nodiscard]] const std::string& CreatedDate() const { return createdDate_; }
  [[nodiscard]] const std::string& UpdatedDate() const { return updatedDate_; }
  void SetVendor(std::string_view text) { vendor_ = text; }
  void SetCarrier(std::string_view text) { carrier_ = text; }
  void SetCategory(std::string_view text) { category_ = text; }
  void SetCopyright(std::string_view text) { copyright_ = text; }
  void SetCreatedDate(std::string_view text) { createdDate_ = text; }
  void SetUpdatedDate(std::string_view text) { updatedDate_ = text; }

  // Index 0 to 2; any other index reads as empty and is not stored.
  [[nodiscard]] const std::string& AuxText(std::size_t index) const;
  void SetAuxText(std::size_t index, std::string_view text);

 private:
  SongTextBlock textBlock_;
  std::uint8_t contentsClass_ = 0;
  std::uint8_t contentsType_ = 0;
  std::uint8_t contentsCode_ = 0;
  std::string vendor_;
  std::string carrier_;
  std::string category_;
  std::string copyright_;
  std::uint8_t copyStatus_ = 0;
  std::string createdDate_;
  std::string updatedDate_;
  std::string auxTexts_[kAuxTextCount];
};

}  // namespace orvanex
