#include "midi/SmfWriter.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "midi/SmfMeta.h"

namespace orvanex {

namespace {

constexpr std::uint8_t kFiller[] = {0xFF, 0x01, 0x00};
constexpr std::uint8_t kEndOfTrack[] = {0x00, 0xFF, static_cast<std::uint8_t>(kMetaEndOfTrack), 0x00};

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int width) {
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Writes the shortest variable-length quantity at p (at most five bytes);
// returns the byte after it.
std::uint8_t* PutVarLength(std::uint8_t* p, std::uint32_t value) {
  if (value < 0x80) {  // most delta times (0: events at one tick)
    *p = static_cast<std::uint8_t>(value);
    return p + 1;
  }
  if (value < 0x4000) {
    p[0] = static_cast<std::uint8_t>(0x80 | (value >> 7));
    p[1] = static_cast<std::uint8_t>(value & 0x7F);
    return p + 2;
  }
  int shift = 28;
  while (shift > 0 && (value >> shift) == 0) shift -= 7;
  for (; shift > 0; shift -= 7) *p++ = static_cast<std::uint8_t>(0x80 | ((value >> shift) & 0x7F));
  *p++ = static_cast<std::uint8_t>(value & 0x7F);
  return p;
}

}  // namespace

void AppendVarLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t bytes[5];
  out.insert(out.end(), bytes, PutVarLength(bytes, value));
}

void SmfTrack::Meta(std::int64_t tick, std::uint8_t type, std::string_view data) {
  std::vector<std::uint8_t> bytes{0xFF, type};
  AppendVarLength(bytes, static_cast<std::uint32_t>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  Add(tick, 0, bytes);
}

void SmfTrack::AppendChunk(std::vector<std::uint8_t>& out) {
  // A stable sort keeps the order added at one tick and rank. Tracks come
  // mostly in order already (a voice's events are added as they sound).
  const auto before = [](const Event& a, const Event& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    return a.rank < b.rank;
  };
  if (!std::is_sorted(events_.begin(), events_.end(), before)) std::stable_sort(events_.begin(), events_.end(), before);
  // Written through a pointer into room for the longest form (five bytes a
  // delta time, eight a short event); a gap that needs fillers makes more
  // room first.
  const std::size_t begin = out.size() + 8;
  out.resize(begin + bytes_.size() + (5 + 8) * events_.size() + sizeof kEndOfTrack);
  std::copy_n("MTrk", 4, out.begin() + static_cast<std::ptrdiff_t>(begin - 8));
  std::uint8_t* p = out.data() + begin;
  std::int64_t last = 0;
  for (const Event& e : events_) {
    // A delta time has at most four bytes: a longer gap is bridged by empty
    // Text events (FF 01 00), which no reader gives a meaning.
    if (e.tick - last > kMaxDelta) {
      const auto fillers = static_cast<std::size_t>((e.tick - last - 1) / kMaxDelta);
      const auto at = static_cast<std::size_t>(p - out.data());
      out.resize(out.size() + fillers * (5 + sizeof kFiller));
      p = out.data() + at;
    }
    while (e.tick - last > kMaxDelta) {
      p = PutVarLength(p, kMaxDelta);
      p = std::copy(std::begin(kFiller), std::end(kFiller), p);
      last += kMaxDelta;
    }
    p = PutVarLength(p, static_cast<std::uint32_t>(e.tick - last));
    if (e.size <= sizeof e.inline_) {
      // All eight at once (the room holds them), of which `size` count.
      std::memcpy(p, e.inline_, sizeof e.inline_);
      p += e.size;
    } else {
      p = std::copy_n(e.Bytes(bytes_), e.size, p);
    }
    last = e.tick;
  }
  p = std::copy_n(kEndOfTrack, sizeof kEndOfTrack, p);
  out.resize(static_cast<std::size_t>(p - out.data()));
  const auto length = static_cast<std::uint32_t>(out.size() - begin);
  for (int i = 0; i < 4; ++i) out[begin - 4 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
}

std::vector<std::uint8_t> WriteSmf(std::uint16_t format, std::uint16_t division, std::vector<SmfTrack>& tracks) {
  std::vector<std::uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6};
  AppendBigEndian(out, format, 2);
  AppendBigEndian(out, static_cast<std::uint32_t>(tracks.size()), 2);
  AppendBigEndian(out, division, 2);
  std::size_t most = out.size();
  for (const SmfTrack& track : tracks) most += track.MostChunkBytes();
  out.reserve(most);
  for (SmfTrack& track : tracks) track.AppendChunk(out);
  return out;
}

}  // namespace orvanex
