#pragma once

// Assembles Standard MIDI File bytes from readable pieces, one call per
// piece, so that a fixture reads like an annotated dump:
//
//   Bytes smf = SmfBuilder(1, 480)                       // "MThd", format 1, 480 ticks
//       .Track(TrackBuilder()
//           .Delta(0).NoteOn(0, 60, 100)                // 00 90 3C 64
//           .Delta(480).NoteOff(0, 60)                  // 83 60 80 3C 40
//           .Delta(0).EndOfTrack())                     // 00 FF 2F 00
//       .Build();
//
// Nothing is checked: malformed files are built the same way (a wrong
// claimed track count, a cut-off chunk, raw bytes anywhere).

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "base/ByteBuffer.h"

namespace orvanex::test {

using Bytes = std::vector<std::uint8_t>;

inline void AppendBigEndian(Bytes& out, std::uint32_t value, int width) {
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Shortest variable-length form: 7 bits per byte, most significant first,
// the top bit set on every byte but the last.
inline Bytes VarLength(std::uint32_t value) {
  Bytes out;
  int shift = 28;
  while (shift > 0 && (value >> shift) == 0) shift -= 7;
  for (; shift > 0; shift -= 7) out.push_back(static_cast<std::uint8_t>(0x80 | ((value >> shift) & 0x7F)));
  out.push_back(static_cast<std::uint8_t>(value & 0x7F));
  return out;
}

inline Bytes TextBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The data of one track chunk. Every event method writes the event only;
// the delta time before it is an explicit Delta() call.
class TrackBuilder {
 public:
  TrackBuilder& Delta(std::uint32_t ticks) { return Raw(VarLength(ticks)); }
  TrackBuilder& Raw(std::initializer_list<std::uint8_t> bytes) { return Raw(Bytes(bytes)); }
  TrackBuilder& Raw(const Bytes& bytes) {
    // Byte by byte: GCC 12 misreports a range insert of small vectors here.
    for (std::uint8_t b : bytes) data_.push_back(b);
    return *this;
  }

  TrackBuilder& NoteOn(int channel, int key, int velocity) {
    return Raw({Status(0x90, channel), Byte(key), Byte(velocity)});
  }
  TrackBuilder& NoteOff(int channel, int key, int velocity = 0x40) {
    return Raw({Status(0x80, channel), Byte(key), Byte(velocity)});
  }
  TrackBuilder& Control(int channel, int controller, int value) {
    return Raw({Status(0xB0, channel), Byte(controller), Byte(value)});
  }
  TrackBuilder& Program(int channel, int program) { return Raw({Status(0xC0, channel), Byte(program)}); }

  // FF type len data
  TrackBuilder& Meta(std::uint8_t type, const Bytes& data) {
    Raw({0xFF, type});
    Raw(VarLength(static_cast<std::uint32_t>(data.size())));
    return Raw(data);
  }
  TrackBuilder& Meta(std::uint8_t type, std::string_view text) { return Meta(type, TextBytes(text)); }
  // FF 51 03 tttttt: microseconds per quarter note
  TrackBuilder& Tempo(std::uint32_t microseconds) {
    Bytes t;
    AppendBigEndian(t, microseconds, 3);
    return Meta(0x51, t);
  }
  TrackBuilder& EndOfTrack() { return Meta(0x2F, Bytes{}); }
  // F0 len data (data normally ends with F7)
  TrackBuilder& SysEx(const Bytes& data) {
    Raw({0xF0});
    Raw(VarLength(static_cast<std::uint32_t>(data.size())));
    return Raw(data);
  }

  [[nodiscard]] const Bytes& Data() const { return data_; }

 private:
  static std::uint8_t Status(int kind, int channel) { return static_cast<std::uint8_t>(kind | (channel & 0x0F)); }
  static std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }

  Bytes data_;
};

// A whole file: the 14-byte header, then the chunks in the order added. The
// header's track count is the number of Track() calls unless ClaimTracks()
// says otherwise.
class SmfBuilder {
 public:
  explicit SmfBuilder(std::uint16_t format = 1, std::uint16_t division = 480) : format_(format), division_(division) {}

  SmfBuilder& ClaimTracks(std::uint16_t count) {
    claimed_ = count;
    claimSet_ = true;
    return *this;
  }
  // "MTrk", length, data
  SmfBuilder& Track(const TrackBuilder& track) {
    ++tracks_;
    return Chunk("MTrk", track.Data());
  }
  // Any chunk, with its true length.
  SmfBuilder& Chunk(std::string_view id, const Bytes& data) {
    return Chunk(id, static_cast<std::uint32_t>(data.size()), data);
  }
  // Any chunk whose length field claims `length` whatever the data holds.
  SmfBuilder& Chunk(std::string_view id, std::uint32_t length, const Bytes& data) {
    body_.insert(body_.end(), id.begin(), id.end());
    AppendBigEndian(body_, length, 4);
    body_.insert(body_.end(), data.begin(), data.end());
    return *this;
  }
  SmfBuilder& Raw(const Bytes& bytes) {
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  // "MThd" 00000006 format tracks division, then the chunks.
  [[nodiscard]] Bytes Build() const {
    Bytes out = TextBytes("MThd");
    AppendBigEndian(out, 6, 4);
    AppendBigEndian(out, format_, 2);
    AppendBigEndian(out, claimSet_ ? claimed_ : tracks_, 2);
    AppendBigEndian(out, division_, 2);
    out.insert(out.end(), body_.begin(), body_.end());
    return out;
  }

 private:
  std::uint16_t format_;
  std::uint16_t division_;
  std::uint16_t tracks_ = 0;
  std::uint16_t claimed_ = 0;
  bool claimSet_ = false;
  Bytes body_;
};

// A read-only view of the bytes for the reader; `bytes` must outlive it.
inline void WrapBytes(ByteBuffer& buffer, Bytes& bytes) {
  buffer.Wrap(bytes.data(), static_cast<std::int32_t>(bytes.size()), false);
}

}  // namespace orvanex::test
