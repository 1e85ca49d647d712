/*
 * Holds the plain texts and codes that a song information can start from. The file loader writes
 * them line by line through the setters, and SongInfo::ApplyDefaults reads them back and escapes
 * the texts on the way. Nothing here checks a value: the length limit and the mapping of the copy
 * status are applied by the loader before it calls a setter.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvanex {

// The start-up defaults of the song information, plain texts as the user
// wrote them in songinfo.dat (not escaped). All empty and both codes 0 until
// LoadSongInfoDefaults fills them; read-only afterwards.
class SongInfoDefaults {
 public:
  // The text getters return references into this object, so a later setter call or an assignment
  // of the whole object changes what a holder of the reference sees.
  [[nodiscard]] const std::string& Vendor() const { return vendor_; }
  [[nodiscard]] const std::string& Carrier() const { return carrier_; }
  [[nodiscard]] const std::string& Category() const { return category_; }
  [[nodiscard]] const std::string& Title() const { return title_; }
  [[nodiscard]] const std::string& Artist() const { return artist_; }
  [[nodiscard]] const std::string& Lyricist() const { return lyricist_; }
  [[nodiscard]] const std::string& Composer() const { return composer_; }
  [[nodiscard]] const std::string& Arranger() const { return arranger_; }
  [[nodiscard]] const std::string& Copyright() const { return copyright_; }
  [[nodiscard]] const std::string& CreatedDate() const { return createdDate_; }
  [[nodiscard]] const std::string& UpdatedDate() const { return updatedDate_; }
  [[nodiscard]] std::uint8_t CopyStatus() const { return copyStatus_; }
  [[nodiscard]] std::uint8_t ContentsType() const { return contentsType_; }

  // The text is copied, so the loader may pass a view into its line buffer, which the next line
  // overwrites.
  void SetVendor(std::string_view text) { vendor_ = text; }
  void SetCarrier(std::string_view text) { carrier_ = text; }
  void SetCategory(std::string_view text) { category_ = text; }
  void SetTitle(std::string_view text) { title_ = text; }
  void SetArtist(std::string_view text) { artist_ = text; }
  void SetLyricist(std::string_view text) { lyricist_ = text; }
  void SetComposer(std::string_view text) { composer_ = text; }
  void SetArranger(std::string_view text) { arranger_ = text; }
  void SetCopyright(std::string_view text) { copyright_ = text; }
  void SetCreatedDate(std::string_view text) { createdDate_ = text; }
  void SetUpdatedDate(std::string_view text) { updatedDate_ = text; }
  // Stored as given; from the loader it is 0x00, 0x01 or 0x03, as "[CS]2" arrives here as 0x03.
  void SetCopyStatus(std::uint8_t code) { copyStatus_ = code; }
  // No line of the defaults file reaches this setter, so loading leaves the code as it was.
  void SetContentsType(std::uint8_t code) { contentsType_ = code; }

 private:
  std::string vendor_;
  std::string carrier_;
  std::string category_;
  std::string title_;
  std::string artist_;
  std::string lyricist_;
  std::string composer_;
  std::string arranger_;
  std::string copyright_;
  std::string createdDate_;
  std::string updatedDate_;
  std::uint8_t copyStatus_ = 0;
  std::uint8_t contentsType_ = 0;
};

// Filled once at start-up from songinfo.dat beside the program.
extern SongInfoDefaults DefaultSongInfo;

}  // namespace orvanex
