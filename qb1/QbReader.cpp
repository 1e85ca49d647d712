// Input side of the QB-1 converter: the file check, the chunk walk and the
// first pass over the sequence data.
#include "base/ChunkId.h"
#include "qb1/QbConverter.h"
#include "qb1/QbTables.h"
#include "velm/Crc16.h"

namespace orvanex {
namespace {

constexpr std::uint64_t kTrackHeaderSize = 6;

}  // namespace

// The file chunk spans bytes 0 to size + 7; its last two bytes hold the
// complemented CRC-16 of everything before them.
int QbConverter::CheckFile() {
  if (!SeekTo(0)) return kQbBadFile;
  std::uint32_t id = 0;
  if (ReadChunkHeader(id, fileChunkSize_) < 0) return kQbChunkHeader;
  if (id != kFileChunkId) return kQbBadFile;
  if (!SeekTo(0)) return kQbBadFile;
  const std::uint64_t total = std::uint64_t{fileChunkSize_} + 8;
  if (source_ == &memorySource_) {
    // The same reading over the block at once: it runs out before the end
    // of the chunk, or the checksum is taken over all of it.
    if (total > memorySize_) return kQbTruncated;
    readPosition_ = total;
    const std::uint16_t stored = static_cast<std::uint16_t>((memoryData_[total - 2] << 8) | memoryData_[total - 1]);
    return stored == Crc16(static_cast<std::size_t>(total - 2), memoryData_) ? 0 : kQbChecksum;
  }
  std::uint16_t reg = 0xFFFF;
  std::uint16_t stored = 0;
  for (std::uint64_t i = 0; i < total; ++i) {
    std::uint8_t b = 0;
    if (!ReadByte(b)) return kQbTruncated;
    if (i + 2 < total) {
      reg = static_cast<std::uint16_t>((reg << 8) ^ kCrc16Table[((reg >> 8) ^ b) & 0xFF]);
    } else {
      stored = static_cast<std::uint16_t>((stored << 8) | b);
    }
  }
  return stored == static_cast<std::uint16_t>(reg ^ 0xFFFF) ? 0 : kQbChecksum;
}

int QbConverter::WalkChunks() {
  if (!SeekTo(0)) return kQbBadFile;
  std::uint32_t id = 0;
  std::uint32_t size = 0;
  if (ReadChunkHeader(id, size) < 0) return kQbChunkHeader;
  if (id != kFileChunkId) return kQbBadFile;
  fileChunkSize_ = size;
  const std::uint64_t end = std::uint64_t{size} + 8;
  while (readPosition_ + 2 < end) {
    if (ReadChunkHeader(id, size) < 0) return kQbChunkHeader;
    const std::uint8_t track = id & 0xFF;
    if (!IsScoreTrackId(id) || track >= kTracksRead) {
      if (Skip(size) < 0) return kQbBadFile;
      continue;
    }
    if (int r = ReadScoreTrack(track, size); r < 0) return r;
  }
  std::uint8_t checksum[2];
  if (!ReadByte(checksum[0]) || !ReadByte(checksum[1])) return kQbTruncated;
  if (readPosition_ != end) return kQbChunkEnd;
  ResolveStartStop();
  return 0;
}

// Payload: format type, sequence type, duration and gate time-base codes,
// channel status (2 bytes), then sub-chunks.
int QbConverter::ReadScoreTrack(std::uint8_t track, std::uint32_t size) {
  // A track too short for its header would take the header from whatever
  // follows it.
  if (size < kTrackHeaderSize) return kQbChunkEnd;
  TrackInfo& info = tracks_[track];
  std::uint8_t header[kTrackHeaderSize];
  for (std::uint64_t i = 0; i < kTrackHeaderSize; ++i) {
    if (!ReadByte(header[i])) return kQbTruncated;
    if (i == 0 && header[0] != 0) return kQbFormatType;
    if (i == 1 && header[1] != 0) return kQbSequenceType;
    if ((i == 2 || i == 3) && (header[i] > 31 || kQbTimeBaseUnits[header[i]] == 0)) return kQbTimeBase;
  }
  info.durationUnit = kQbTimeBaseUnits[header[2]];
  info.gateUnit = kQbTimeBaseUnits[header[3]];
  for (std::uint64_t offset = kTrackHeaderSize; offset < size;) {
    std::uint32_t id = 0;
    std::uint32_t subSize = 0;
    if (ReadChunkHeader(id, subSize) < 0) return kQbChunkHeader;
    if (id == kSequenceDataId) {
      info.sequenceStart = readPosition_;
      info.sequenceSize = subSize;
      if (Skip(subSize) < 0) return kQbBadFile;
    } else if (id == kSeekPhraseInfoId) {
      if (int r = ParseSeekPhrase(info, subSize); r < 0) return r;
    } else if (id == kSetupDataId) {
      if (int r = ParseSetup(subSize); r < 0) return r;
    } else if (Skip(subSize) < 0) {
      return kQbBadFile;
    }
    offset += 8 + std::uint64_t{subSize};
  }
  return 0;
}

// Entries "st:" start, "sp:" stop (4-byte offsets) and "P?:" phrases (two
// 4-byte offsets, not used), each ending with a comma. Value bytes are data,
// so a 0x2C among them does not end the entry.
int QbConverter::ParseSeekPhrase(TrackInfo& info, std::uint32_t size) {
  const std::uint64_t n = size;
  std::uint64_t i = 0;
  while (i < n) {
    if (i + 2 < n) {
      const std::uint64_t t = i;
      std::uint8_t tag[3];
      for (std::uint8_t& b : tag) {
        if (!ReadByte(b)) return kQbTruncated;
      }
      i = t + 3;
      Point* point = nullptr;
      if (tag[0] == 's' && tag[1] == 't') point = &info.start;
      if (tag[0] == 's' && tag[1] == 'p') point = &info.stop;
      if (point != nullptr && t + 6 < n) {
        if (ReadBigEndian32(point->offset) < 0) return kQbTruncated;
        point->present = true;
        i += 4;
      } else if (tag[0] == 'P' && tag[1] >= 0x41 && tag[1] <= 0x7A && t + 10 < n) {
        std::uint32_t phrase = 0;
        if (ReadBigEndian32(phrase) < 0 || ReadBigEndian32(phrase) < 0) return kQbTruncated;
        i += 8;
      }
    }
    while (i < n) {
      std::uint8_t b = 0;
      if (!ReadByte(b)) return kQbTruncated;
      ++i;
      if (b == 0x2C) break;
    }
  }
  return 0;
}

// A run of exclusive messages FF F0 L <L bytes>.
int QbConverter::ParseSetup(std::uint32_t size) {
  for (std::uint64_t j = 0; j < size;) {
    std::uint8_t b = 0;
    if (!ReadByte(b)) return kQbTruncated;
    if (b != 0xFF) {
      j += 1;
      continue;
    }
    if (!ReadByte(b)) return kQbTruncated;
    if (b != 0xF0) {
      j += 2;
      continue;
    }
    std::uint8_t length = 0;
    if (!ReadByte(length)) return kQbExclusive;
    if (ParseExclusive(length) < 0) return kQbExclusive;
    j += 3 + std::uint64_t{length};
  }
  return 0;
}

// 43 02 80 T ...            tempo code T
// 43 02 v b p f x0..x11 ... voice v (0-7): bank, program, window flags, voice bytes
// The fields are read whatever the declared length; the closing skip puts
// the position right after the declared message in any case.
int QbConverter::ParseExclusive(std::uint32_t length) {
  std::int64_t consumed = 0;
  if (ReadExclusiveFields(length, consumed) < 0) return kQbExclusive;
  if (consumed != length && Skip(static_cast<std::int64_t>(length) - consumed) < 0) return kQbExclusive;
  return 0;
}

// Reads as far as the message's first bytes say it carries a field;
// `consumed` counts the bytes read.
int QbConverter::ReadExclusiveFields(std::uint32_t length, std::int64_t& consumed) {
  if (length == 0) return 0;
  std::uint8_t b = 0;
  if (!ReadByte(b)) return kQbExclusive;
  consumed = 1;
  if (b != 0x43) return 0;
  if (!ReadByte(b)) return kQbExclusive;
  consumed = 2;
  if (b != 0x02 || length <= 2) return 0;
  if (!ReadByte(b)) return kQbExclusive;
  consumed = 3;
  if (b == 0x80) return ReadTempoMessage(consumed);
  if (b <= 7) return ReadVoiceMessage(b, consumed);
  return 0;
}

// A later tempo message replaces the code of an earlier one.
int QbConverter::ReadTempoMessage(std::int64_t& consumed) {
  std::uint8_t code = 0;
  if (!ReadByte(code)) return kQbExclusive;
  consumed += 1;
  tempoCode_ = code;
  tempoGiven_ = true;
  return 0;
}

// Bank, program, window flags and twelve voice bytes; the first definition
// of a voice number counts.
int QbConverter::ReadVoiceMessage(std::uint8_t number, std::int64_t& consumed) {
  std::uint8_t f[15];
  for (std::uint8_t& x : f) {
    if (!ReadByte(x)) return kQbExclusive;
  }
  consumed += 15;
  RegisteredVoice& v = voices_[number];
  if (v.registered) return 0;
  v.registered = true;
  v.bank = f[0];
  v.program = f[1];
  for (int i = 0; i < 12; ++i) v.record[i] = f[3 + i];
  v.record[kQbWindowFlags] = f[2];
  return 0;
}

// Global points: present only when every track with sequence data has the
// point; the earliest start and the latest stop win, the first track on a tie.
void QbConverter::ResolveStartStop() {
  auto resolve = [this](Point TrackInfo::*which, bool earliest, Point& global) {
    Point found = {};
    std::uint8_t reference = 0;
    for (int t = 0; t < kTrackSlots; ++t) {
      const TrackInfo& info = tracks_[t];
      if (info.sequenceSize == 0) continue;
      const Point& p = info.*which;
      if (!p.present) return;  // one track without the point: no global point
      if (!found.present || (earliest ? p.offset < found.offset : p.offset > found.offset)) {
        found.present = true;
        found.offset = p.offset;
        reference = static_cast<std::uint8_t>(t);
      }
    }
    if (!found.present) return;
    global = found;
    referenceTrack_ = reference;
  };
  resolve(&TrackInfo::start, true, globalStart_);
  resolve(&TrackInfo::stop, false, globalStop_);
}

bool QbConverter::AtSequenceEnd(const TrackInfo& info) const {
  return readPosition_ >= info.sequenceStart + info.sequenceSize;
}

// Grammar of every pass. Each event: a duration, then
//   FF F0 L <L bytes>            exclusive message
//   FF X                         any other X: no-operation and the like
//   00 00 D                      D = 00 after a one-byte duration 0: end marker
//   00 C V                       C with bits 5-4 set: long control (channel
//                                bits 7-6, type bits 3-0, value V)
//   00 C                         short control
//   S G                          note (channel bits 7-6, octave 5-4, note 3-0), gate G
int QbConverter::ReadSequenceEvent(const TrackInfo& info, bool firstPass, std::uint64_t& time, SequenceEvent& event) {
  event.kind = SequenceEvent::kOther;
  std::uint32_t duration = 0;
  if (ReadVarNumber(duration) < 0) return kQbTruncated;
  time += std::uint64_t{duration} * info.durationUnit;
  int zeros = duration == 0 ? 1 : 0;
  std::uint8_t s = 0;
  if (!ReadByte(s)) return kQbTruncated;
  if (s == 0xFF) {
    std::uint8_t x = 0;
    if (!ReadByte(x)) return kQbTruncated;
    if (x != 0xF0) return 0;
    std::uint8_t length = 0;
    if (!ReadByte(length)) return kQbExclusive;
    const int r = firstPass ? ParseExclusive(length) : Skip(length);
    return r < 0 ? kQbExclusive : 0;
  }
  if (s == 0x00) {
    ++zeros;
    std::uint8_t c = 0;
    if (!ReadByte(c)) return kQbTruncated;
    if (c == 0x00) {
      std::uint8_t d = 0;
      if (!ReadByte(d)) return kQbTruncated;
      if (d == 0x00 && zeros == 2) event.kind = SequenceEvent::kEnd;
      return 0;
    }
    if ((c & 0x30) == 0x30) {
      if (!ReadByte(event.value)) return kQbTruncated;
      event.kind = SequenceEvent::kControl;
      event.channel = c >> 6;
      event.type = c & 0x0F;
    }
    return 0;
  }
  event.kind = SequenceEvent::kNote;
  event.offset = readPosition_ - 1;
  event.channel = s >> 6;
  event.octave = (s >> 4) & 3;
  event.note = s & 0x0F;
  const int r = ReadVarNumber(event.gate);
  if (r < 0) return firstPass ? r : kQbTruncated;
  return 0;
}

inline void QbConverter::KeepStep(const SequenceEvent& event, std::uint64_t time) {
  if (!stepsWhole_ || (event.kind != SequenceEvent::kControl && event.kind != SequenceEvent::kNote)) return;
  if (stepCount_ == kPassSteps) {
    stepsWhole_ = false;  // the event pass reads the track itself
    return;
  }
  const bool note = event.kind == SequenceEvent::kNote;
  steps_[stepCount_++] = {time,
                          static_cast<std::uint32_t>(event.offset),
                          event.gate,
                          event.kind,
                          event.channel,
                          note ? event.octave : event.type,
                          note ? event.note : event.value};
}

int QbConverter::ScanChannels() {
  for (int t = 0; t < kTrackSlots; ++t) {
    TrackInfo& info = tracks_[t];
    if (info.sequenceSize == 0) continue;
    if (!SeekTo(info.sequenceStart)) return kQbBadFile;
    std::uint64_t time = 0;
    bool used[4] = {};
    // Only track 0 is ever read; without start and stop points every note
    // with a gate counts, so the second pass has nothing to learn that this
    // one cannot note down on the way.
    const bool gather = t == 0 && !info.start.present && !info.stop.present;
    notesGathered_ = gather;
    stepsWhole_ = gather;
    stepCount_ = 0;
    // Whether a point of this track (or a global one, on the reference
    // track) is still to be reached: most songs have none.
    const auto waiting = [&](const Point& p) { return p.present && !p.reached; };
    const auto pointsWaiting = [&] {
      return (t == referenceTrack_ && (waiting(globalStart_) || waiting(globalStop_))) || waiting(info.start) ||
             waiting(info.stop);
    };
    bool points = pointsWaiting();
    while (!AtSequenceEnd(info)) {
      // Points are stamped at the first byte of an event, before its duration.
      if (points) {
        if (t == referenceTrack_) {
          for (Point* g : {&globalStart_, &globalStop_}) {
            if (g->present && !g->reached && readPosition_ >= info.sequenceStart + g->offset) {
              g->time = time;
              g->reached = true;
            }
          }
        }
        for (Point* p : {&info.start, &info.stop}) {
          if (p->present && !p->reached && readPosition_ == info.sequenceStart + p->offset) {
            p->time = time;
            p->reached = true;
          }
        }
        points = pointsWaiting();
      }
      SequenceEvent event{};
      if (int r = ReadSequenceEvent(info, true, time, event); r < 0) return r;
      if (event.kind == SequenceEvent::kEnd) break;
      if (event.kind == SequenceEvent::kNote) used[event.channel] = true;
      if (gather) {
        GatherNotes(event);
        KeepStep(event, time);
      }
    }
    for (std::uint8_t c = 0; c < 4; ++c) {
      if (!used[c]) continue;
      if (channelCount_ >= kChannels) return kQbBadFile;
      channelList_[channelCount_++] = {static_cast<std::uint8_t>(t), c};
    }
  }
  return 0;
}

}  // namespace orvanex
