#include "midi/SmfReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteBuffer.h"
#include "base/ChunkId.h"
#include "base/ErrorCodes.h"
#include "midi/EventList.h"
#include "midi/MidiEvent.h"
#include "midi/SmfMeta.h"
#include "midi/SmfOpenNotes.h"
#include "midi/SmfTrackNotes.h"
#include "songinfo/InfoText.h"
#include "songinfo/SongInfo.h"
#include "songinfo/SongTextBlock.h"

namespace orvanex {

namespace {

constexpr std::size_t kHeaderSize = 14;      // "MThd" length format tracks division
constexpr std::size_t kChunkHeaderSize = 8;  // id and 32-bit length
// The encoder takes ticks as signed 32-bit numbers.
constexpr std::uint64_t kLastTick = 0x7FFFFFFF;
// Below this a MIDI clock (division / 24 ticks) would be 0 ticks long.
constexpr std::uint16_t kMinDivision = 24;
constexpr std::uint32_t kDefaultTempo = 120;  // beats per minute
constexpr int kTrackBits = 16;
constexpr std::int64_t kReservedEvents = 65536;  // track index in a merge key

[[noreturn]] void Malformed() { Throw(ConversionFailure::kMalformedSmf); }

std::string Number(std::uint64_t value) { return std::to_string(value); }

bool StartsWith(const std::uint8_t* data, std::size_t length, std::string_view prefix) {
  return length >= prefix.size() && std::memcmp(data, prefix.data(), prefix.size()) == 0;
}

// Cue point text up to its first zero byte: "START" and "STOP" are marks.
std::int32_t CuePointKind(const std::uint8_t* data, std::size_t length) {
  const void* zero = std::memchr(data, 0, length);
  if (zero != nullptr) length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data);
  const std::string_view cue(reinterpret_cast<const char*>(data), length);
  if (cue == kStartCue) return StartPoint;
  if (cue == kStopCue) return StopPoint;
  return Ordinary;
}

// Sequencer-specific 43 7B 02 x: mark kind x AND 0x0F, where 0 and 1 give
// 1 and 2.
std::int32_t SequencerKind(const std::uint8_t* data, std::size_t length) {
  if (length < 4 || std::memcmp(data, kPhraseMarkPrefix, sizeof kPhraseMarkPrefix) != 0) return Ordinary;
  const std::int32_t x = data[3] & 0x0F;
  return x <= 1 ? x + 1 : x;
}

// One track chunk while it is read.
struct TrackCursor {
  const std::uint8_t* position;
  const std::uint8_t* end;
  std::uint8_t runningStatus = 0;  // 0: none yet
  std::uint64_t firstTick = 0;     // the chunk's first delta time
  bool joins = false;              // false for an empty chunk
  // Read track by track: where the track's stretch of the list begins, and
  // whether it listed anything.
  std::int32_t listStart = 0;
  bool listed = false;
};

// A meta event whose effect depends on the merged order: the first Set
// Tempo, the last song text, the last copyright notice. While the tracks are
// read one by one only the one that comes first (or last) in merged order so
// far is kept; it takes effect once every track is read.
struct MetaEffect {
  bool present = false;
  std::uint64_t tick = 0;
  std::uint8_t type = 0;
  const std::uint8_t* start = nullptr;  // the event's status byte
  const std::uint8_t* data = nullptr;
  std::uint32_t length = 0;
};

// What the reading of channel messages counts (see SmfChannelFilter) while
// it runs, added to the reader's counts afterwards.
struct MessageCounts {
  std::uint64_t read = 0;  // messages not listed that a full read lists
  std::uint16_t withNotes = 0;
  void AddTo(std::uint64_t& allRead, std::uint16_t& allWithNotes) const {
    allRead += read;
    allWithNotes |= withNotes;
  }
};

// Thrown inside the track-by-track read when a file is refused: the file is
// then read again in the merge's own order, which finds the first problem
// and leaves exactly what that order made.
struct ReadInMergedOrder {};

class Reader {
 public:
  Reader(EventList& events, SongInfo& info, SmfProblem* problem, SmfChannelFilter* filter, bool anyDivision)
      : events_(events),
        info_(info),
        problem_(problem),
        filter_(filter),
        anyDivision_(anyDivision),
        listedChannels_(filter == nullptr || filter->keep == 0 ? 0xFFFF : filter->keep) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  // The filter's counts, however the reading ended.
  ~Reader() {
    if (filter_ == nullptr) return;
    filter_->read += read_;
    filter_->withNotes |= withNotes_;
  }

  // The song texts taken from the file, once it is read whole: mended, and
  // noted where they are not plain CP932.
  std::vector<SmfTextNote> MendTexts() { return MendSongTexts(info_, textBlockRead_, copyrightRead_); }

  void Run(const std::uint8_t* data, std::size_t size, std::uint16_t& division, std::uint32_t& tempo) {
    base_ = data;
    const std::uint16_t fileDivision = ReadHeader(data, size);
    ReadChunks(data + kHeaderSize, data + size);
    try {
      ReadTrackByTrack();
    } catch (const ReadInMergedOrder&) {
      ReadAgainInMergedOrder();
    }
    division = fileDivision;
    tempo = tempoFixed_ ? tempo_ : kDefaultTempo;
  }

 private:
  // "MThd" (4), length (4, not consulted), format (2), tracks (2), division (2)
  std::uint16_t ReadHeader(const std::uint8_t* data, std::size_t size) {
    // "RIFF", size (4), "RMID": a Standard MIDI File wrapped in a RIFF form.
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "RMID", 4) == 0)
      Fail(data, "RIFF MIDI files (RMID) are not supported");
    if (size >= 4 && ChunkIdAt(data) == kFileChunkId) Fail(data, std::string(kVelmNotSmfText));
    if (size < kHeaderSize) Fail(data, "the file holds " + Number(size) + " bytes, less than the 14-byte header");
    if (ChunkIdAt(data) != kSmfHeaderId) Fail(data, "the file does not begin with \"MThd\"");
    const std::uint16_t format = ReadBigEndian16(data + 8);
    if (format >= 2) Fail(data + 8, "format " + Number(format) + " is not read (only formats 0 and 1)");
    trackCount_ = ReadBigEndian16(data + 10);
    const std::uint16_t division = ReadBigEndian16(data + 12);
    if (anyDivision_) {
      if (division == 0) Fail(data + 12, "division 0 gives no ticks per quarter note");
      if ((division & 0x8000) != 0 && (division & 0xFF) == 0) Fail(data + 12, "the division gives 0 ticks per frame");
      return division;
    }
    if ((division & 0x8000) != 0) Fail(data + 12, "the division is in frame (SMPTE) form");
    if (division < kMinDivision) {
      Fail(data + 12, "division " + Number(division) + " is below 24 ticks per quarter note");
    }
    return division;
  }

  // Every track chunk, back to back from offset 14: "MTrk", length, data.
  // A cursor starts at its first delta time; an empty chunk never joins
  // the merge.
  void ReadChunks(const std::uint8_t* place, const std::uint8_t* inputEnd) {
    cursors_.reserve(trackCount_);
    // Most events take four bytes or more of a file: the list's storage at
    // once for most songs (at most kReservedEvents; past that it grows).
    const std::int64_t estimate = (inputEnd - place) / 4;
    events_.ReserveStorage(estimate < kReservedEvents ? estimate : kReservedEvents);
    for (std::uint32_t i = 0; i < trackCount_; ++i) {
      // Made only for a problem: a file may hold 65535 chunks.
      const auto chunk = [&] { return "track chunk " + Number(i + 1) + " of " + Number(trackCount_); };
      if (static_cast<std::size_t>(inputEnd - place) < kChunkHeaderSize) {
        Fail(place, chunk() + ": the file ends before it");
      }
      if (ChunkIdAt(place) != kSmfTrackId) Fail(place, chunk() + ": \"MTrk\" expected");
      const std::uint32_t length = ReadBigEndian32(place + 4);
      const std::uint8_t* begin = place + kChunkHeaderSize;
      if (length > static_cast<std::size_t>(inputEnd - begin)) {
        Fail(place + 4, chunk() + " claims " + Number(length) + " bytes; " + Number(inputEnd - begin) + " follow");
      }
      TrackCursor cursor{begin, begin + length};
      if (cursor.position != cursor.end) {
        cursor.firstTick = ReadNumber(cursor.position, cursor.end);
        cursor.joins = true;
      }
      cursors_.push_back(cursor);
      place = cursor.end;
    }
  }

  // Reads every track whole, one after another, each into its own stretch
  // of the list, then merges the stretches by tick (a stable merge: at
  // equal ticks the earlier chunk first). The events, their order and their
  // end ticks are those of the merge tick by tick: pairing, running status
  // and End of Track belong to one track, and the meta events whose effect
  // depends on the order across tracks wait for the merged order. A refused
  // file is read again in that order.
  void ReadTrackByTrack() {
    trackByTrack_ = true;
    std::uint32_t stretches = 0;
    for (std::uint32_t i = 0; i < trackCount_; ++i) {
      TrackCursor& cursor = cursors_[i];
      cursor.listStart = events_.Count();
      if (cursor.joins) ReadWholeTrack(cursor, i);
      cursor.listed = events_.Count() != cursor.listStart;
      if (cursor.listed) ++stretches;
    }
    trackByTrack_ = false;
    MergeStretches(stretches);
    ApplyMetaEffects();
  }

  // The track's bytes, its running status and the counts stay in registers
  // here; only a listed message, a meta or system-exclusive event or a
  // refusal leaves the loop.
  void ReadWholeTrack(const TrackCursor& chunk, std::uint32_t track) {
    trackNotes_.StartTrack();
    const std::uint8_t* p = chunk.position;
    const std::uint8_t* const end = chunk.end;
    const std::uint16_t listed = listedChannels_;
    std::uint8_t runningStatus = 0;
    MessageCounts counts;
    std::uint64_t tick = chunk.firstTick;
    while (p != end) {
      if (tick > kLastTick) throw ReadInMergedOrder{};
      const auto now = static_cast<std::uint32_t>(tick);
      if (*p >= 0xF0) {
        tick_ = tick;
        TrackCursor cursor{p, end, runningStatus};
        const bool endOfTrack = ReadMetaOrSysEx(cursor, now);
        p = cursor.position;
        if (endOfTrack) {
          trackNotes_.CloseAll(now);
          break;
        }
      } else {
        ReadChannelMessage(p, end, runningStatus, listed, track, now, counts);
      }
      if (p == end) break;
      if (*p < 0x80) tick += *p++;  // a one-byte delta time, as most are
      else tick += ReadNumber(p, end);
    }
    counts.AddTo(read_, withNotes_);
  }

  // The stretches of the list, one per track in chunk order, merged until
  // one is left. Only neighbours merge (the earlier stretch first at equal
  // ticks), so any order of merging gives the same list. With few
  // stretches the smallest neighbouring pair goes first, so that the short
  // stretches of tracks that hold a few meta events only cost little; with
  // many, every stretch takes part in about log2(stretches) merges. The
  // list's own spare storage serves as the merge's room where it has enough.
  void MergeStretches(std::uint32_t stretches) {
    if (stretches < 2) return;
    const std::int32_t count = events_.Count();
    std::unique_ptr<MidiEvent*[]> own;
    MidiEvent** scratch = events_.Items() + count;
    if (events_.Storage() - count < count) {
      own.reset(new MidiEvent*[static_cast<std::size_t>(count)]);
      scratch = own.get();
    }
    if (stretches <= kFewStretches) {
      std::array<std::int32_t, kFewStretches + 1> starts;
      MergeSmallestFirst(starts.data(), StretchStarts(starts.data()), scratch);
      return;
    }
    std::vector<std::int32_t> starts(stretches + 1);
    StretchStarts(starts.data());
    std::vector<std::int32_t> merged;
    MidiEvent** from = events_.Items();
    MidiEvent** to = scratch;
    while (starts.size() > 2) {
      merged.clear();
      std::size_t r = 0;
      for (; r + 2 < starts.size(); r += 2) {
        std::merge(from + starts[r], from + starts[r + 1], from + starts[r + 1], from + starts[r + 2], to + starts[r],
                   Earlier);
        merged.push_back(starts[r]);
      }
      if (r + 1 < starts.size()) {
        std::copy(from + starts[r], from + starts[r + 1], to + starts[r]);
        merged.push_back(starts[r]);
      }
      merged.push_back(count);
      starts.swap(merged);
      std::swap(from, to);
    }
    if (from != events_.Items()) std::copy(from, from + count, events_.Items());
  }

  static constexpr std::uint32_t kFewStretches = 64;
  static bool Earlier(const MidiEvent* a, const MidiEvent* b) { return a->StartTick() < b->StartTick(); }

  // Where each track's stretch begins, then the list's end; returns how
  // many entries that makes.
  std::size_t StretchStarts(std::int32_t* starts) const {
    std::size_t n = 0;
    for (const TrackCursor& cursor : cursors_)
      if (cursor.listed) starts[n++] = cursor.listStart;
    starts[n++] = events_.Count();
    return n;
  }

  // starts: n entries, the stretches' starts and the list's end.
  void MergeSmallestFirst(std::int32_t* starts, std::size_t n, MidiEvent** scratch) {
    MidiEvent** items = events_.Items();
    while (n > 2) {
      std::size_t best = 0;
      for (std::size_t r = 1; r + 2 < n; ++r)
        if (starts[r + 2] - starts[r] < starts[best + 2] - starts[best]) best = r;
      const std::int32_t begin = starts[best], middle = starts[best + 1], end = starts[best + 2];
      // Already in order when the first stretch ends before the second starts.
      if (Earlier(items[middle], items[middle - 1])) {
        std::merge(items + begin, items + middle, items + middle, items + end, scratch, Earlier);
        std::copy(scratch, scratch + (end - begin), items + begin);
      }
      std::copy(starts + best + 2, starts + n, starts + best + 1);
      --n;
    }
  }

  // The first Set Tempo, the last song text and the last copyright notice
  // in merged order. A first Set Tempo that the file's refusal hangs on is
  // read again in merged order, like every other refusal.
  void ApplyMetaEffects() {
    const MetaEffect& tempo = firstTempo_;
    if (tempo.present && (tempo.length < 3 || (tempo.data[0] | tempo.data[1] | tempo.data[2]) == 0))
      throw ReadInMergedOrder{};
    for (const MetaEffect* e : {&firstTempo_, &lastSongText_, &lastCopyright_})
      if (e->present) ApplyMeta(e->type, e->start, e->data, e->length);
  }

  // The merge tick by tick, for a refused file: every event read so far is
  // deleted and the file read again from its first track.
  void ReadAgainInMergedOrder() {
    trackByTrack_ = false;
    for (std::int32_t i = 0; i < events_.Count(); ++i) delete events_.At(i);
    events_.Clear();
    read_ = 0;
    withNotes_ = 0;
    heap_.reserve(trackCount_);
    openNotes_.ReserveTracks(trackCount_);
    for (std::uint32_t i = 0; i < trackCount_; ++i)
      if (cursors_[i].joins) heap_.push_back((cursors_[i].firstTick << kTrackBits) | i);
    std::make_heap(heap_.begin(), heap_.end(), std::greater<>());
    Merge();
  }

  // Jumps from one pending (tick, chunk number) to the next; a track reads
  // all its events of one tick before the next track's turn.
  // Keys are unique (the chunk number is part of them), so the order does
  // not depend on how the heap is kept.
  void Merge() {
    while (!heap_.empty()) {
      const std::uint64_t key = heap_.front();
      const auto track = static_cast<std::uint32_t>(key & ((1u << kTrackBits) - 1));
      const std::uint64_t tick = key >> kTrackBits;
      if (const std::optional<std::uint64_t> next = ReadTick(cursors_[track], track, tick)) {
        ReplaceSmallest(*next);  // one sift instead of a pop and a push
      } else {
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
        heap_.pop_back();
      }
    }
  }

  // Puts key in place of the heap's smallest key and sifts it down.
  void ReplaceSmallest(std::uint64_t key) {
    const std::size_t n = heap_.size();
    std::size_t i = 0;
    for (;;) {
      std::size_t child = 2 * i + 1;
      if (child >= n) break;
      if (child + 1 < n && heap_[child + 1] < heap_[child]) ++child;
      if (heap_[child] > key) break;
      heap_[i] = heap_[child];
      i = child;
    }
    heap_[i] = key;
  }

  // Reads the track's events at `tick`. Returns the merge key of its next
  // event, or nothing once the track has ended (End of Track, or its data
  // ran out at an event boundary).
  std::optional<std::uint64_t> ReadTick(TrackCursor& cursor, std::uint32_t track, std::uint64_t tick) {
    for (;;) {
      if (cursor.position == cursor.end) return std::nullopt;
      if (tick > kLastTick) Fail(cursor.position, "an event lies past tick 0x7FFFFFFF");
      const auto now = static_cast<std::uint32_t>(tick);
      if (ReadEvent(cursor, track, now)) {
        openNotes_.CloseTrack(track, now);
        return std::nullopt;
      }
      if (cursor.position == cursor.end) return std::nullopt;
      const std::uint64_t next = tick + ReadNumber(cursor.position, cursor.end);
      if (next != tick) return (next << kTrackBits) | track;
    }
  }

  // One event at the cursor; true for End of Track.
  bool ReadEvent(TrackCursor& cursor, std::uint32_t track, std::uint32_t tick) {
    if (*cursor.position >= 0xF0) return ReadMetaOrSysEx(cursor, tick);
    MessageCounts counts;
    ReadChannelMessage(cursor.position, cursor.end, cursor.runningStatus, listedChannels_, track, tick, counts);
    counts.AddTo(read_, withNotes_);
    return false;
  }

  // FF type count data, or F0..FE count data; kept whole.
  bool ReadMetaOrSysEx(TrackCursor& cursor, std::uint32_t tick) {
    const std::uint8_t* start = cursor.position;
    const std::uint8_t* p = start;
    const std::uint8_t status = *p++;
    std::uint8_t type = 0;
    if (status == 0xFF) {
      if (p == cursor.end) Fail(start, "a meta event's type runs past the end of its track");
      type = *p++;
    }
    const std::uint32_t length = ReadNumber(p, cursor.end);
    if (length > static_cast<std::size_t>(cursor.end - p)) {
      Fail(start, "an event of " + Number(length) + " data bytes runs past the end of its track");
    }
    const std::uint8_t* data = p;
    cursor.position = p + length;
    const auto count = static_cast<std::uint32_t>(cursor.position - start);
    if (status != 0xFF) {
      Append(tick, count, start, Ordinary);
      return false;
    }

    std::int32_t kind = Ordinary;
    if (type == kMetaCuePoint) kind = CuePointKind(data, length);
    if (type == kMetaSequencerSpecific) kind = SequencerKind(data, length);
    Append(tick, count, start, kind);
    if (trackByTrack_) {
      // Tracks are read in chunk order, each in its own order: a later one
      // comes later in merged order at the same tick or after it.
      const MetaEffect effect{true, tick_, type, start, data, length};
      if (type == kMetaSetTempo && (!firstTempo_.present || tick_ < firstTempo_.tick)) firstTempo_ = effect;
      if (type == kMetaText && StartsWith(data, length, "Tvnq") && (!lastSongText_.present || tick_ >= lastSongText_.tick))
        lastSongText_ = effect;
      if (type == kMetaCopyright && (!lastCopyright_.present || tick_ >= lastCopyright_.tick)) lastCopyright_ = effect;
      return type == kMetaEndOfTrack;
    }
    ApplyMeta(type, start, data, length);
    return type == kMetaEndOfTrack;
  }

  void ApplyMeta(std::uint8_t type, const std::uint8_t* start, const std::uint8_t* data, std::uint32_t length) {
    switch (type) {
      case kMetaText:
        if (StartsWith(data, length, "Tvnq")) {
          info_.SetTextBlock(ParseSongText(data, length));
          textBlockRead_ = true;
        }
        break;
      case kMetaCopyright:
        // Escaped like every text of the song information: a comma or a
        // backslash of the notice must not end or extend its field in the
        // comma-separated contents information.
        info_.SetCopyright(EscapeInfoText(std::string_view(reinterpret_cast<const char*>(data), length)));
        info_.SetCopyStatus(kCopyStatusSaveOkCopyNo);
        copyrightRead_ = true;
        break;
      case kMetaSetTempo:
        if (!tempoFixed_) FixTempo(start, data, length);
        break;
      default: break;
    }
  }

  // t: microseconds per quarter note (24 bits); 60000000 / t rounded.
  void FixTempo(const std::uint8_t* event, const std::uint8_t* data, std::size_t length) {
    if (length < 3) Fail(event, "a Set Tempo event has fewer than 3 data bytes");
    const std::uint32_t t = (std::uint32_t{data[0]} << 16) | (std::uint32_t{data[1]} << 8) | data[2];
    if (t == 0) Fail(event, "a Set Tempo event gives 0 microseconds per quarter note");
    tempo_ = (t / 2 + 60000000u) / t;
    tempoFixed_ = true;
  }

  // Status (or running status) and 1 or 2 data bytes. This runs for every
  // message of the file: what a listed message makes and every refusal are
  // out of line, so that a message of a channel not listed costs a few
  // steps.
  [[gnu::always_inline]] void ReadChannelMessage(const std::uint8_t*& position, const std::uint8_t* end,
                                                std::uint8_t& runningStatus, std::uint16_t listedChannels,
                                                std::uint32_t track, std::uint32_t tick, MessageCounts& counts) {
    const std::uint8_t* p = position;
    if (*p >= 0x80) {
      runningStatus = *p++;
    } else if (runningStatus == 0) {
      Refuse(p, Refusal::kNoRunningStatus);
    }
    const std::uint8_t status = runningStatus;
    const std::uint8_t kind = status & 0xF0;
    const std::ptrdiff_t dataBytes = (status & 0xE0) == 0xC0 ? 1 : 2;  // 0xC0 and 0xD0: one
    if (end - p < dataBytes) Refuse(position, Refusal::kMessageCut);
    position = p + dataBytes;
    const std::uint8_t channel = status & 0x0F;
    const bool listed = ((listedChannels >> channel) & 1) != 0;
    if (kind != 0x80 && kind != 0x90) {
      if (listed) ListMessage(tick, status, p, dataBytes);
      else ++counts.read;
      return;
    }

    const std::uint8_t key = p[0];
    if (key >= 0x80) Refuse(p, Refusal::kKeyAbove127, key);
    const bool noteOn = kind == 0x90 && p[1] != 0;
    if (noteOn) counts.withNotes |= static_cast<std::uint16_t>(1u << channel);
    if (listed) ListNote(track, tick, status, p, noteOn);
    else if (noteOn) ++counts.read;
  }

  // A listed message other than a note's.
  [[gnu::noinline]] void ListMessage(std::uint32_t tick, std::uint8_t status, const std::uint8_t* data,
                                     std::ptrdiff_t dataBytes) {
    const std::uint8_t message[3] = {status, data[0], dataBytes == 2 ? data[1] : std::uint8_t{0}};
    if (dataBytes == 2) Append(tick, 3, message, Ordinary);
    else Append(tick, 2, message, Ordinary);
  }

  // A listed note-on joins its queue; a note-off (0x80, or 0x90 with
  // velocity 0) ends the oldest note of its queue, if any.
  [[gnu::noinline]] void ListNote(std::uint32_t track, std::uint32_t tick, std::uint8_t status,
                                  const std::uint8_t* data, bool noteOn) {
    const std::uint8_t channel = status & 0x0F;
    const std::uint8_t key = data[0];
    if (noteOn) {
      const std::uint8_t message[3] = {status, key, data[1]};
      MidiEvent* event = Append(tick, 3, message, Ordinary);
      if (trackByTrack_) trackNotes_.Open(channel, key, event);
      else openNotes_.Open(track, channel, key, event);
    } else if (trackByTrack_) {
      trackNotes_.Close(channel, key, tick);
    } else {
      openNotes_.Close(track, channel, key, tick);
    }
  }

  enum class Refusal { kNoRunningStatus, kMessageCut, kKeyAbove127 };
  [[noreturn]] [[gnu::noinline]] [[gnu::cold]] void Refuse(const std::uint8_t* at, Refusal what, unsigned value = 0) {
    switch (what) {
      case Refusal::kNoRunningStatus: Fail(at, "a data byte comes before any status byte of its track");
      case Refusal::kMessageCut: Fail(at, "a channel message runs past the end of its track");
      case Refusal::kKeyAbove127: Fail(at, "a note message has key " + Number(value) + ", above 127");
    }
    Malformed();
  }

  // The list holds the event before anything else can throw; if the list
  // cannot take it, it is deleted here.
  MidiEvent* Append(std::uint32_t tick, std::uint32_t count, const std::uint8_t* bytes, std::int32_t kind) {
    auto event = std::make_unique<MidiEvent>(tick, count, bytes, 0, kind);
    events_.Append(event.get());
    ++read_;
    return event.release();
  }

  // A variable-length number of the track; one that runs past its end fails.
  std::uint32_t ReadNumber(const std::uint8_t*& p, const std::uint8_t* end) {
    const std::uint8_t* start = p;
    try {
      return ReadVarLength(p, end);
    } catch (int) {
      Fail(start, "a variable-length number runs past the end of its track");
    }
  }

  // Records the first problem, where it lies, and throws 0.
  [[noreturn]] void Fail(const std::uint8_t* at, std::string text) {
    if (trackByTrack_) throw ReadInMergedOrder{};
    if (problem_ != nullptr) *problem_ = {static_cast<std::uint64_t>(at - base_), std::move(text)};
    Malformed();
  }

  EventList& events_;
  SongInfo& info_;
  SmfProblem* problem_;
  SmfChannelFilter* filter_;
  bool anyDivision_;
  std::uint16_t listedChannels_;  // bit n: channel n's messages are listed
  // For the filter: the events a full read lists, the channels with notes.
  std::uint64_t read_ = 0;
  std::uint16_t withNotes_ = 0;
  const std::uint8_t* base_ = nullptr;
  std::uint32_t trackCount_ = 0;
  std::vector<TrackCursor> cursors_;
  // Merge keys: tick << 16 | chunk number, smallest first.
  std::vector<std::uint64_t> heap_;
  SmfOpenNotes openNotes_;  // for the merge tick by tick
  // The read track by track: its open notes, the meta events that wait for
  // the merged order, where each track's stretch of the list begins.
  bool trackByTrack_ = false;
  SmfTrackNotes trackNotes_;
  MetaEffect firstTempo_, lastSongText_, lastCopyright_;
  std::uint64_t tick_ = 0;  // the tick of the track being read
  std::uint32_t tempo_ = kDefaultTempo;
  bool tempoFixed_ = false;
  bool textBlockRead_ = false;
  bool copyrightRead_ = false;
};

}  // namespace

std::uint32_t ReadVarLength(const std::uint8_t*& p, const std::uint8_t* end) {
  std::uint32_t value = 0;
  for (;;) {
    if (p == end) Malformed();
    const std::uint8_t byte = *p++;
    value = value * 128u + (byte & 0x7Fu);
    if ((byte & 0x80) == 0) return value;
  }
}

void ReadSmf(const ByteBuffer& input, std::uint16_t& division, std::uint32_t& tempo, EventList& events, SongInfo& info,
             SmfProblem* problem, SmfChannelFilter* channels, std::vector<SmfTextNote>* textNotes, bool anyDivision) {
  if (problem != nullptr) *problem = {};
  if (channels != nullptr) {
    channels->withNotes = 0;
    channels->read = 0;
  }
  if (textNotes != nullptr) textNotes->clear();
  try {
    const std::size_t size = input.Size() > 0 ? static_cast<std::size_t>(input.Size()) : 0;
    Reader reader(events, info, problem, channels, anyDivision);
    reader.Run(input.Data(), size, division, tempo);
    std::vector<SmfTextNote> notes = reader.MendTexts();
    if (textNotes != nullptr) *textNotes = std::move(notes);
  } catch (int) {
    // The event list throws its own code when it cannot grow.
    if (problem != nullptr && problem->text.empty()) *problem = {0, "not enough memory for the events"};
    Throw(ConversionFailure::kMalformedSmf);
  } catch (const std::bad_alloc&) {
    if (problem != nullptr) *problem = {0, "not enough memory for the events"};
    Throw(ConversionFailure::kMalformedSmf);
  }
}

}  // namespace orvanex
