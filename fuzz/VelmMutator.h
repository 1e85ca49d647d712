#pragma once

// A structure-aware mutator for generated VELM files. It takes a file apart
// into its chunks (the score track into its header and sub-chunks, the
// sequence data into events), changes one piece, puts the file together with
// every size field recounted, and finally repairs the "MMMD" size and the
// checksum, so that the QB-1 check gets past its framing into the walk and
// the passes. A quarter of the mutations change raw bytes anywhere inside
// the file chunk and repair only the frame, so that wrong inner sizes are
// tried too.
//
// Every random choice comes from the seed argument (a SplitMix64 stream), so
// a fuzzing run with a fixed -seed is repeatable.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/BigEndian.h"
#include "base/ChunkId.h"

namespace orvanex::fuzz {

using Bytes = std::vector<std::uint8_t>;

class SeededRandom {
 public:
  explicit SeededRandom(unsigned int seed) : state_(0x9E3779B97F4A7C15ull ^ seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 to n - 1; n must not be 0.
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Next()); }

 private:
  std::uint64_t state_;
};

struct RawChunk {
  std::uint32_t id = 0;
  Bytes payload;
};

inline std::uint32_t Id(const char* four) { return ChunkIdAt(reinterpret_cast<const std::uint8_t*>(four)); }

inline void PutChunk(Bytes& out, const RawChunk& chunk) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(chunk.id >> shift));
  const auto n = static_cast<std::uint32_t>(chunk.payload.size());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(n >> shift));
  out.insert(out.end(), chunk.payload.begin(), chunk.payload.end());
}

// Chunks back to back, each size field exact; false when one runs past.
inline bool SplitChunks(const std::uint8_t* p, std::size_t n, std::vector<RawChunk>& chunks) {
  std::size_t at = 0;
  while (at < n) {
    if (n - at < 8) return false;
    const std::uint32_t size = ReadBigEndian32(p + at + 4);
    if (size > n - at - 8) return false;
    chunks.push_back({ReadBigEndian32(p + at), Bytes(p + at + 8, p + at + 8 + size)});
    at += 8 + size;
  }
  return true;
}

// The file as the mutator sees it: the top-level chunks, and for the first
// score track its six header bytes and its sub-chunks.
struct VelmParts {
  std::vector<RawChunk> top;
  std::size_t track = 0;  // index into top of the score track; top.size() if none
  Bytes trackHeader;
  std::vector<RawChunk> sub;

  bool Parse(const std::uint8_t* file, std::size_t size) {
    if (size < 10 || ChunkIdAt(file) != kFileChunkId) return false;
    if (!SplitChunks(file + 8, size - 10, top)) return false;
    track = top.size();
    for (std::size_t i = 0; i < top.size(); ++i) {
      if (IsScoreTrackId(top[i].id) && top[i].payload.size() >= 6) {
        track = i;
        trackHeader.assign(top[i].payload.begin(), top[i].payload.begin() + 6);
        if (!SplitChunks(top[i].payload.data() + 6, top[i].payload.size() - 6, sub)) return false;
        break;
      }
    }
    return true;
  }

  Bytes Assemble() const {
    Bytes out = {'M', 'M', 'M', 'D', 0, 0, 0, 0};
    for (std::size_t i = 0; i < top.size(); ++i) {
      if (i != track) {
        PutChunk(out, top[i]);
        continue;
      }
      RawChunk whole{top[i].id, trackHeader};
      for (const RawChunk& c : sub) PutChunk(whole.payload, c);
      PutChunk(out, whole);
    }
    out.push_back(0);
    out.push_back(0);
    RepairVelmFrame(out.data(), out.size());
    return out;
  }
};

// Offsets of the event starts in sequence data, read with the grammar of the
// QB-1 reader, plus the end; stops at the first event it cannot read whole.
inline std::vector<std::size_t> EventStarts(const Bytes& seq) {
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  auto number = [&](std::size_t& p) {
    for (int i = 0; i < 3; ++i) {
      if (p >= seq.size()) return false;
      if ((seq[p++] & 0x80) == 0) return true;
    }
    return true;
  };
  while (at < seq.size()) {
    starts.push_back(at);
    std::size_t p = at;
    if (!number(p) || p >= seq.size()) break;
    const std::uint8_t status = seq[p++];
    if (status == 0xFF) {
      if (p >= seq.size()) break;
      if (seq[p++] == 0xF0) {
        if (p >= seq.size()) break;
        p += 1 + seq[p];
      }
    } else if (status == 0x00) {
      if (p >= seq.size()) break;
      const std::uint8_t c = seq[p++];
      if (c == 0x00 || (c & 0x30) == 0x30) ++p;
    } else if (!number(p)) {
      break;
    }
    if (p > seq.size()) break;
    at = p;
  }
  starts.push_back(seq.size());
  return starts;
}

// Bytes that decide branches somewhere in the reader or the passes.
inline std::uint8_t InterestingByte(SeededRandom& random) {
  static constexpr std::uint8_t kBytes[] = {0x00, 0x01, 0x02, 0x03, 0x07, 0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12,
                                            0x13, 0x1F, 0x20, 0x2C, 0x30, 0x31, 0x32, 0x33, 0x37, 0x3F, 0x40,
                                            0x43, 0x7F, 0x80, 0x81, 0x84, 0xC0, 0xF0, 0xF7, 0xFE, 0xFF};
  return random.OneIn(3) ? random.Byte() : kBytes[random.Below(sizeof kBytes)];
}

// A variable-length number in the 1-, 2- or 3-byte form.
inline void PutNumber(Bytes& out, SeededRandom& random) {
  switch (random.Below(4)) {
    case 0: out.push_back(static_cast<std::uint8_t>(random.Below(128))); break;
    case 1: out.push_back(0); break;
    case 2:
      out.push_back(static_cast<std::uint8_t>(0x80 | random.Below(128)));
      out.push_back(static_cast<std::uint8_t>(random.Below(128)));
      break;
    default:
      out.push_back(static_cast<std::uint8_t>(0x80 | random.Below(128)));
      out.push_back(static_cast<std::uint8_t>(0x80 | random.Below(128)));
      out.push_back(random.OneIn(8) ? InterestingByte(random) : static_cast<std::uint8_t>(random.Below(128)));
  }
}

// One well-formed event of the sequence grammar: a duration, then a note
// with its gate, a long control (program, bank, octave shift, modulation,
// volume or another type), a voice or tempo message, a no-operation, a
// short control or the end marker.
inline Bytes MakeEvent(SeededRandom& random) {
  Bytes e;
  PutNumber(e, random);
  const auto channel = static_cast<std::uint8_t>(random.Below(4) << 6);
  switch (random.Below(7)) {
    case 0:
    case 1:
      e.push_back(static_cast<std::uint8_t>(channel | (random.Below(4) << 4) | (1 + random.Below(12))));
      PutNumber(e, random);
      break;
    case 2: {
      static constexpr std::uint8_t kTypes[] = {0, 1, 2, 3, 7, 11, 4, 15};
      e.push_back(0x00);
      e.push_back(static_cast<std::uint8_t>(channel | 0x30 | kTypes[random.Below(sizeof kTypes)]));
      e.push_back(InterestingByte(random));
      break;
    }
    case 3: {
      e.push_back(0xFF);
      e.push_back(0xF0);
      Bytes body = {0x43, 0x02};
      if (random.OneIn(2)) {
        body.push_back(0x80);
        body.push_back(InterestingByte(random));
      } else {
        body.push_back(static_cast<std::uint8_t>(random.Below(9)));
        for (int i = 0; i < 15; ++i) body.push_back(random.OneIn(4) ? InterestingByte(random) : random.Byte());
      }
      body.push_back(0xF7);
      if (random.OneIn(6)) body.resize(random.Below(body.size() + 1));
      e.push_back(static_cast<std::uint8_t>(random.OneIn(8) ? random.Below(40) : body.size()));
      e.insert(e.end(), body.begin(), body.end());
      break;
    }
    case 4:
      e.push_back(0xFF);
      e.push_back(0x00);
      break;
    case 5:
      e.push_back(0x00);
      e.push_back(static_cast<std::uint8_t>(channel | random.Below(0x30)));
      break;
    default: e = {0x00, 0x00, 0x00, 0x00};
  }
  return e;
}

// Flips, sets, inserts, erases or copies bytes of `b`, at most `room` more.
inline void MutateBytes(Bytes& b, std::size_t begin, SeededRandom& random, std::size_t room) {
  const std::size_t n = b.size();
  switch (random.Below(n > begin ? 5 : 1)) {
    case 0: {  // insert a few bytes
      const std::size_t count = std::min<std::size_t>(1 + random.Below(8), room);
      const std::size_t at = begin + random.Below(n - begin + 1);
      Bytes add;
      for (std::size_t i = 0; i < count; ++i) add.push_back(InterestingByte(random));
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), add.begin(), add.end());
      break;
    }
    case 1: b[begin + random.Below(n - begin)] ^= static_cast<std::uint8_t>(1u << random.Below(8)); break;
    case 2: b[begin + random.Below(n - begin)] = InterestingByte(random); break;
    case 3: {  // erase a stretch
      const std::size_t at = begin + random.Below(n - begin);
      const std::size_t count = 1 + random.Below(std::min<std::size_t>(16, n - at));
      b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + count));
      break;
    }
    default: {  // copy a stretch over another place
      const std::size_t from = begin + random.Below(n - begin);
      const std::size_t to = begin + random.Below(n - begin);
      const std::size_t count = 1 + random.Below(std::min<std::size_t>({16, n - from, n - to}));
      std::memmove(b.data() + to, b.data() + from, count);
    }
  }
}

// Changes the sequence data event by event.
inline void MutateSequence(Bytes& seq, SeededRandom& random, std::size_t room) {
  const std::vector<std::size_t> starts = EventStarts(seq);
  const std::size_t events = starts.size() - 1;
  const auto at = [&](std::size_t i) { return static_cast<std::ptrdiff_t>(starts[i]); };
  switch (random.Below(6)) {
    case 0:
    case 1: {  // insert new events at an event boundary
      const std::size_t i = random.Below(starts.size());
      Bytes add;
      for (std::size_t k = 1 + random.Below(3); k > 0; --k) {
        const Bytes e = MakeEvent(random);
        add.insert(add.end(), e.begin(), e.end());
      }
      if (add.size() > room) return;
      seq.insert(seq.begin() + at(i), add.begin(), add.end());
      break;
    }
    case 2:  // drop an event
      if (events == 0) return;
      {
        const std::size_t i = random.Below(events);
        seq.erase(seq.begin() + at(i), seq.begin() + at(i + 1));
      }
      break;
    case 3: {  // repeat a run of events
      if (events == 0) return;
      const std::size_t i = random.Below(events);
      const std::size_t j = i + 1 + random.Below(std::min<std::size_t>(8, events - i));
      const Bytes run(seq.begin() + at(i), seq.begin() + at(j));
      if (run.size() > room) return;
      seq.insert(seq.begin() + at(j), run.begin(), run.end());
      break;
    }
    case 4: {  // swap two neighbouring events
      if (events < 2) return;
      const std::size_t i = random.Below(events - 1);
      Bytes first(seq.begin() + at(i), seq.begin() + at(i + 1));
      Bytes second(seq.begin() + at(i + 1), seq.begin() + at(i + 2));
      second.insert(second.end(), first.begin(), first.end());
      std::copy(second.begin(), second.end(), seq.begin() + at(i));
      break;
    }
    default: MutateBytes(seq, 0, random, room);
  }
}

// A "MspI" payload with start and stop offsets, often at event boundaries
// of the sequence data, and now and then a phrase tag or a cut-off value.
inline Bytes MakeSeekPhrase(const Bytes& seq, SeededRandom& random) {
  const std::vector<std::size_t> starts = EventStarts(seq);
  auto offset = [&]() -> std::uint32_t {
    if (random.OneIn(4)) return static_cast<std::uint32_t>(random.Next());
    return static_cast<std::uint32_t>(starts[random.Below(starts.size())] + (random.OneIn(8) ? 1 : 0));
  };
  Bytes p;
  auto tag = [&](const char* name, int values) {
    p.push_back(static_cast<std::uint8_t>(name[0]));
    p.push_back(static_cast<std::uint8_t>(name[1]));
    p.push_back(':');
    for (int v = 0; v < values; ++v) {
      const std::uint32_t x = offset();
      for (int shift = 24; shift >= 0; shift -= 8) p.push_back(static_cast<std::uint8_t>(x >> shift));
    }
    p.push_back(',');
  };
  if (!random.OneIn(5)) tag("st", 1);
  if (!random.OneIn(5)) tag("sp", 1);
  if (random.OneIn(3)) tag("PA", 2);
  if (random.OneIn(4)) p.resize(random.Below(p.size() + 1));
  return p;
}

// Mutates file[0, size) in place into at most maxSize bytes; returns the
// new size.
inline std::size_t MutateVelm(std::uint8_t* file, std::size_t size, std::size_t maxSize, unsigned int seed) {
  SeededRandom random(seed);
  Bytes bytes(file, file + size);
  VelmParts parts;
  const bool structured = parts.Parse(file, size) && !parts.top.empty() && !random.OneIn(4);
  const std::size_t room = maxSize > size + 64 ? 64 : (maxSize > size ? maxSize - size : 0);

  if (!structured) {
    // Raw bytes after the 8-byte header and before the checksum.
    if (bytes.size() < 10) {
      bytes = {'M', 'M', 'M', 'D', 0, 0, 0, 2, 0, 0};
    } else {
      Bytes body(bytes.begin() + 8, bytes.end() - 2);
      MutateBytes(body, 0, random, room);
      if (body.empty()) body.push_back(InterestingByte(random));
      bytes.resize(8);
      bytes.insert(bytes.end(), body.begin(), body.end());
      bytes.push_back(0);
      bytes.push_back(0);
    }
    RepairVelmFrame(bytes.data(), bytes.size());
  } else {
    RawChunk* sequence = nullptr;
    RawChunk* setup = nullptr;
    RawChunk* seek = nullptr;
    for (RawChunk& c : parts.sub) {
      if (c.id == kSequenceDataId) sequence = &c;
      if (c.id == kSetupDataId) setup = &c;
      if (c.id == kSeekPhraseInfoId) seek = &c;
    }
    const bool hasTrack = parts.track < parts.top.size();
    switch (random.Below(10)) {
      case 0:
      case 1:
      case 2:
      case 3:
        if (sequence != nullptr) {
          MutateSequence(sequence->payload, random, room);
          break;
        }
        [[fallthrough]];
      case 4:
        if (setup != nullptr) {
          if (random.OneIn(2)) {
            MutateBytes(setup->payload, 0, random, room);
          } else {
            Bytes e = MakeEvent(random);
            if (e.size() > 2 && e[e.size() - 1] == 0xF7) {  // an exclusive message, without its duration
              std::size_t skip = e[0] & 0x80 ? (e[1] & 0x80 ? 3 : 2) : 1;
              setup->payload.insert(setup->payload.end(), e.begin() + static_cast<std::ptrdiff_t>(skip), e.end());
            }
          }
          break;
        }
        [[fallthrough]];
      case 5:
        if (hasTrack) {
          if (seek != nullptr && random.OneIn(2)) {
            MutateBytes(seek->payload, 0, random, room);
          } else {
            const Bytes payload = MakeSeekPhrase(sequence != nullptr ? sequence->payload : Bytes{}, random);
            if (seek != nullptr) {
              seek->payload = payload;
            } else {
              parts.sub.insert(parts.sub.begin() + static_cast<std::ptrdiff_t>(random.Below(parts.sub.size() + 1)),
                               RawChunk{kSeekPhraseInfoId, payload});
            }
          }
          break;
        }
        [[fallthrough]];
      case 6:
        if (hasTrack) {  // the six header bytes: formats, time bases, channel status
          static constexpr std::uint8_t kCodes[] = {0, 1, 2, 3, 4, 15, 16, 17, 18, 19, 20, 31, 32};
          const std::size_t i = random.Below(6);
          parts.trackHeader[i] =
              random.OneIn(2) && i >= 2 && i < 4 ? kCodes[random.Below(sizeof kCodes)] : InterestingByte(random);
          break;
        }
        [[fallthrough]];
      case 7:
        if (hasTrack) {  // reorder, drop, repeat or rename a sub-chunk, or change the track number
          const std::size_t n = parts.sub.size();
          switch (random.Below(5)) {
            case 0:
              if (n > 1) std::swap(parts.sub[random.Below(n)], parts.sub[random.Below(n)]);
              break;
            case 1:
              if (n > 0) parts.sub.erase(parts.sub.begin() + static_cast<std::ptrdiff_t>(random.Below(n)));
              break;
            case 2:
              if (n > 0) {
                const RawChunk copy = parts.sub[random.Below(n)];
                if (copy.payload.size() + 8 <= room) parts.sub.push_back(copy);
              }
              break;
            case 3:
              if (n > 0) {
                static const char* kIds[] = {"Mtsq", "Mtsu", "MspI", "Mtsp", "MTR\x01"};
                parts.sub[random.Below(n)].id = Id(kIds[random.Below(5)]);
              }
              break;
            default:
              parts.top[parts.track].id =
                  (parts.top[parts.track].id & 0xFFFFFF00u) | (random.OneIn(2) ? 0 : random.Byte());
          }
          break;
        }
        [[fallthrough]];
      default: {  // a top-level chunk: the contents information, or a chunk of another kind
        const std::size_t i = random.Below(parts.top.size());
        if (i != parts.track && !parts.top[i].payload.empty() && random.OneIn(2)) {
          MutateBytes(parts.top[i].payload, 0, random, room);
        } else if (room >= 8) {
          parts.top.insert(parts.top.begin() + static_cast<std::ptrdiff_t>(i), RawChunk{Id("ZZZZ"), {1, 2, 3}});
          if (parts.track >= i) ++parts.track;
        }
      }
    }
    bytes = parts.Assemble();
  }
  if (bytes.size() > maxSize) return size;  // keep the input as it was
  std::memcpy(file, bytes.data(), bytes.size());
  return bytes.size();
}

}  // namespace orvanex::fuzz

// Makes the mutator above the fuzz target's own (one line per target).
#define ORVANEX_FUZZ_MUTATES_VELM()                                                                         \
  extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize, \
                                                 unsigned int seed) {                                       \
    return orvanex::fuzz::MutateVelm(data, size, maxSize, seed);                                            \
  }
