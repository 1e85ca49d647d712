/*
 * Turns the bytes of an "MMMD" chunk file into a VelmReport, recording damage as problems with
 * offsets and reading on where it can. Run checks the outer header, then walks the tree: the
 * file's children go to the contents and track parsers, and a track's children to the setup,
 * seek-and-phrase and sequence parsers. Each parser gets a Range already cut to its parent and
 * checks its reads against the end of that range. They share the borrowed bytes and the growing
 * report. Seek times are resolved after the walk, because they need the finished event lists.
 */
#include "velm/VelmDecoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "base/BigEndian.h"
#include "base/CaughtFailure.h"
#include "base/ChunkId.h"
#include "base/CodePage.h"
#include "songinfo/InfoField.h"
#include "songinfo/InfoText.h"
#include "velm/ContentsInfoChunk.h"
#include "velm/Crc16.h"
#include "velm/Duration.h"
#include "velm/ExclusiveMessages.h"
#include "velm/FileVerifier.h"
#include "velm/TimeBase.h"

namespace orvanex {

namespace {

// A bounded view of the file: [begin, end) as file offsets.
struct Range {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  // The subtraction is unsigned, so `begin` must not pass `end`; a reversed range would give a
  // huge size.
  [[nodiscard]] std::uint64_t Size() const { return end - begin; }
};

std::string Hex(std::uint64_t value, int digits) {
  // `digits` is a minimum width: Hex(0x1A, 4) gives 0x001A. The prefix, the sixteen digits of the
  // largest value and the terminator take 19 of the 24 characters.
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

std::string PrintableId(const std::uint8_t* id) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    // The backslash is escaped as well, so the text can be read back to just one id: the bytes 4D
    // 74 72 05 give Mtr\x05, and a real backslash gives \x5C.
    if (id[i] >= 0x20 && id[i] < 0x7F && id[i] != '\\') {
      text += static_cast<char>(id[i]);
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", id[i]);
      text += esc;
    }
  }
  return text;
}

const char* FieldName(std::string_view tag) {
  for (const InfoFieldText& text : kInfoFieldTexts)
    if (tag == text.tag) return text.label;
  // Paired with kAuxTags by position, so both lists must keep the same order.
  static constexpr const char* kAuxNames[3] = {"Contents check", "A1", "Track check"};
  for (std::size_t aux = 0; aux < 3; ++aux)
    if (tag == kAuxTags[aux]) return kAuxNames[aux];
  return "";
}

// Borrows the file's bytes, which must stay alive until Run returns; the report holds copies and
// does not point into them. Run moves the report out, so a Decoder serves for one call.
class Decoder {
 public:
  Decoder(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) { report_.fileSize = size; }

  VelmReport Run() {
    // Below eight bytes nothing is read through `data_`, so a null pointer with size 0 is
    // accepted.
    if (size_ < 8) {
      Problem(0, "the file has " + std::to_string(size_) + " bytes, fewer than one chunk header");
      return std::move(report_);
    }
    ChunkNode file = Node(0, Range{0, size_});
    const std::uint32_t declared = file.size;
    if (file.identifier != kFileChunkId) Problem(0, "the file does not begin with an \"MMMD\" chunk");
    // The sum is taken in 64 bits: a declared size of 0xFFFFFFFF would wrap to 7 in 32 bits and
    // pass for a short file.
    const std::uint64_t fileEnd = 8ull + declared;
    if (fileEnd > size_)
      Problem(4, "the \"MMMD\" chunk declares " + std::to_string(declared) + " bytes, but only " +
                     std::to_string(size_ - 8) + " follow its header");
    else if (fileEnd < size_)
      Problem(fileEnd, std::to_string(size_ - fileEnd) + " bytes follow the end of the \"MMMD\" chunk");
    if (declared < 2) Problem(4, "the \"MMMD\" chunk is too small to hold its checksum");

    // The checksum is the last two bytes of the declared payload, so the children stop before it.
    // With 100 bytes declared, fileEnd is 108, the children fill 8 to 105 and the checksum is at
    // 106. In a damaged file those two bytes cannot be told apart, and the walk takes all that is
    // present.
    const bool whole = file.identifier == kFileChunkId && fileEnd <= size_ && declared >= 2;
    const std::uint64_t childrenEnd = whole ? fileEnd - 2 : (fileEnd <= size_ ? fileEnd : size_);
    WalkFileChildren(Range{8, childrenEnd}, file);
    report_.chunks.push_back(std::move(file));

    if (whole) {
      const std::uint16_t stored = ReadBigEndian16(data_ + fileEnd - 2);
      const std::uint16_t computed = Crc16(static_cast<std::size_t>(fileEnd - 2), data_);
      // For a file that is not whole this is skipped, and `checked` stays false in all three
      // results.
      report_.crc = CheckResult{true, stored == computed, Hex(stored, 4), Hex(computed, 4)};
      if (stored != computed) Problem(fileEnd - 2, "the checksum does not match the file's bytes");
      // A failure here becomes one more problem, so the chunks and events already decoded still
      // reach the caller.
      if (CatchFailure([&] { CheckCodesOf(fileEnd); }).failed)
        Problem(8, "not enough memory to recompute the check codes");
    }
    // Waits until the whole walk is over, since a seek-and-phrase chunk may come before its
    // sequence data, and a later "Mtsq" chunk replaces the events.
    ResolveSeekTimes();
    return std::move(report_);
  }

 private:
  void Problem(std::uint64_t offset, std::string text) { report_.problems.push_back({offset, std::move(text)}); }

  // The header at `at` inside `parent`; the node is marked incomplete (and
  // reported) when its payload runs past the parent's end.
  ChunkNode Node(std::uint64_t at, Range parent) {
    // The caller must have made sure that eight bytes are present at `at`; Run and WalkRun both
    // do.
    ChunkNode node;
    node.offset = at;
    node.identifier = ChunkIdAt(data_ + at);
    node.id = PrintableId(data_ + at);
    node.size = ReadBigEndian32(data_ + at + 4);
    if (at + 8 + node.size > parent.end) {
      node.complete = false;
      // Run reports an overlong file chunk in its own words, so the chunk at offset 0 is only
      // marked incomplete here.
      if (at != 0)
        Problem(at + 4, "the \"" + node.id + "\" chunk declares " + std::to_string(node.size) +
                            " bytes, more than the " + std::to_string(parent.end - at - 8) + " left in its parent");
    }
    return node;
  }

  Range PayloadOf(const ChunkNode& node, Range parent) const {
    const std::uint64_t begin = node.offset + 8;
    const std::uint64_t end = begin + node.size;
    // An overlong chunk is cut to its parent rather than dropped, so the part that is present is
    // still decoded.
    return Range{begin, end < parent.end ? end : parent.end};
  }

  // Walks a run of chunks; `handle` looks into each payload. A run that
  // does not end exactly at its end is reported.
  template <typename Handle>
  void WalkRun(Range run, ChunkNode& parent, const char* where, Handle handle) {
    std::uint64_t at = run.begin;
    while (at < run.end) {
      if (run.end - at < 8) {
        Problem(at, std::to_string(run.end - at) + " bytes in " + where + " are too few for a chunk header");
        return;
      }
      ChunkNode node = Node(at, run);
      const Range payload = PayloadOf(node, run);
      // The handler may add children to the node and keep nothing that refers to it, because the
      // node is moved into the parent right after.
      handle(node, payload);
      parent.children.push_back(std::move(node));
      // Moves on by at least the eight header bytes, so the loop ends even on chunks of size 0. A
      // chunk cut to the run ends the walk, since its payload end is the run's end.
      at = payload.end;
    }
  }

  void WalkFileChildren(Range run, ChunkNode& file) {
    bool contentsSeen = false;
    int tracks = 0;
    WalkRun(run, file, "the file chunk", [&](ChunkNode& node, Range payload) {
      // The first contents chunk wins and later ones are only reported, unlike score tracks and
      // sequence data, where the last one counts.
      if (node.identifier == kContentsInfoId) {
        if (contentsSeen) Problem(node.offset, "a second \"CNTI\" chunk");
        else ParseContents(payload);
        contentsSeen = true;
      } else if (IsScoreTrackId(node.identifier)) {
        ++tracks;
        ParseTrack(node, payload);
      } else {
        Problem(node.offset, "an unknown chunk \"" + node.id + "\" in the file chunk");
      }
    });
    if (!contentsSeen) Problem(8, "the file has no \"CNTI\" chunk");
    if (tracks == 0) Problem(8, "the file has no score track");
  }

  void ParseContents(Range p) {
    ContentsInfo& c = report_.contents;
    c.present = true;
    if (p.Size() < 5) {
      Problem(p.begin, "the contents information has fewer than its five code bytes");
      return;
    }
    const std::uint8_t* b = data_ + p.begin;
    c.contentsClass = b[0];
    c.contentsType = b[1];
    c.contentsCode = b[2];
    c.copyStatus = b[3];
    c.copyCount = b[4];
    // Fields "TG:text," where a backslash escapes the next character and a
    // double-byte character is one unit.
    const std::uint8_t* text = b + 5;
    const std::size_t n = static_cast<std::size_t>(p.Size() - 5);
    std::size_t i = 0;
    while (i < n) {
      const std::size_t start = i;
      bool closed = false;
      while (i < n) {
        // The character after a backslash is skipped whole, so an escaped comma does not end the
        // field: in ST:A\,B, the field runs to the last comma. A backslash as the very last byte
        // escapes nothing and is passed as a plain character.
        if (text[i] == '\\' && i + 1 < n) {
          i += 1 + CharLength(text, n, i + 1);
          continue;
        }
        if (text[i] == ',') {
          closed = true;
          break;
        }
        // Steps by whole characters because the second byte of a CP932 character can be 0x5C, the
        // code of the backslash, and would otherwise be taken for an escape.
        i += CharLength(text, n, i);
      }
      const std::string_view field(reinterpret_cast<const char*>(text + start), i - start);
      const std::uint64_t where = p.begin + 5 + start;
      // A malformed field is left out of the list, but the scan goes on after its comma, so the
      // fields behind it are kept.
      if (field.size() < 3 || field[2] != ':') {
        Problem(where, "a contents field without a two-letter tag and a colon");
      } else {
        const std::string tag(field.substr(0, 2));
        c.fields.push_back({tag, FieldName(tag), UnescapeInfoText(field.substr(3))});
      }
      if (!closed) {
        Problem(where, "the last contents field is not ended by a comma");
        break;
      }
      ++i;  // the comma
    }
  }

  void ParseTrack(ChunkNode& node, Range p) {
    TrackInfo track;
    // The track number is the fourth byte of the chunk id, not part of the payload.
    track.number = data_[node.offset + 3];
    // Only score track 0 is played (the QB-1's rule, which every reader
    // follows); another candidate is named, so that every command says so.
    if (track.number != 0) {
      Problem(node.offset, "score track " + std::to_string(track.number) + " is not read: the score is track 0");
    } else if (std::any_of(report_.tracks.begin(), report_.tracks.end(),
                           [](const TrackInfo& t) { return t.number == 0; })) {
      Problem(node.offset, "a second score track 0: the score is the last one");
    }
    if (p.Size() < 6) {
      Problem(p.begin, "the score track has fewer than its six header bytes");
      // Kept even without its header, so that a later track 0 is still noticed as a second one.
      // ScoreTrack picks the last track 0, and that may be this empty one.
      report_.tracks.push_back(std::move(track));
      return;
    }
    const std::uint8_t* h = data_ + p.begin;
    track.formatType = h[0];
    track.sequenceType = h[1];
    track.durationTimeBase = h[2];
    track.gateTimeBase = h[3];
    track.channelStatus = ReadBigEndian16(h + 4);
    // Left at 0 for an unknown code, so the report shows it; the time calculations pass it through
    // UnitMsOrGenerated first.
    track.unitMs = TimeBaseMs(h[2]);
    if (track.formatType != 0) Problem(p.begin, "format type " + std::to_string(h[0]) + ", not 0");
    if (track.sequenceType != 0) Problem(p.begin + 1, "sequence type " + std::to_string(h[1]) + ", not 0");
    if (track.unitMs == 0) Problem(p.begin + 2, "duration time-base code " + std::to_string(h[2]) + " is not in use");
    if (TimeBaseMs(h[3]) == 0) Problem(p.begin + 3, "gate time-base code " + std::to_string(h[3]) + " is not in use");
    bool sequenceSeen = false;
    WalkRun(Range{p.begin + 6, p.end}, node, "the score track", [&](ChunkNode& sub, Range sp) {
      if (sub.identifier == kSetupDataId) {
        ParseSetup(sp, track);
      } else if (sub.identifier == kSeekPhraseInfoId) {
        ParseSeekPhrase(sp, track);
      } else if (sub.identifier == kSequenceDataId) {
        // The last one is the score, as the QB-1 reads it.
        if (sequenceSeen) Problem(sub.offset, "a second \"Mtsq\" chunk: the score is the last one");
        // Only events are replaced by a further chunk; setup messages and seek-and-phrase entries
        // from repeated chunks add up in the track.
        track.events.clear();
        ParseSequence(sp, track);
        sequenceSeen = true;
      } else {
        Problem(sub.offset, "an unknown chunk \"" + sub.id + "\" in the score track");
      }
    });
    if (!sequenceSeen) Problem(node.offset, "the score track has no \"Mtsq\" chunk");
    report_.tracks.push_back(std::move(track));
  }

  void ParseSetup(Range p, TrackInfo& track) {
    std::uint64_t at = p.begin;
    while (at < p.end) {
      // The order of the tests matters: `at + 3` is compared with the end before the second and
      // third bytes are read. Messages here follow each other without a duration, unlike those in
      // the sequence data.
      if (data_[at] != 0xFF || at + 3 > p.end || data_[at + 1] != 0xF0) {
        Problem(at, "the setup data hold something other than an exclusive message");
        return;
      }
      const std::uint8_t length = data_[at + 2];
      if (at + 3 + length > p.end) {
        Problem(at, "an exclusive message of " + std::to_string(length) + " bytes runs past the setup data");
        return;
      }
      const std::uint8_t* m = data_ + at + 3;
      SetupMessage message;
      message.offset = at;
      if (IsMessage(kSetupRateForm, m, length)) {
        message.kind = SetupKind::kRate;
        message.rate = m[3];
      } else if (IsMessage(kVoiceForm, m, length)) {
        message.kind = SetupKind::kVoice;
        message.slot = m[2];
        message.bank = m[3];
        message.program = m[4];
        message.windowFlags = m[5];
        // The form must have matched at least 18 bytes for this copy of twelve to stay inside the
        // message.
        message.bytes.assign(m + 6, m + 18);
      } else {
        message.kind = SetupKind::kExclusive;
        message.bytes.assign(m, m + length);
        // The test for length 0 comes first, as there is no last byte to look at then. The message
        // is kept in either case.
        if (length == 0 || m[length - 1] != 0xF7) Problem(at, "an exclusive message that does not end with F7");
      }
      track.setup.push_back(std::move(message));
      // Steps over FF F0, the length byte and the message: 21 bytes for a length of 18.
      at += 3ull + length;
    }
  }

  void ParseSeekPhrase(Range p, TrackInfo& track) {
    std::uint64_t at = p.begin;
    while (at < p.end) {
      const std::uint8_t* e = data_ + at;
      const std::uint64_t left = p.end - at;
      SeekPhraseEntry entry;
      entry.offset = at;
      std::uint64_t length = 0;
      // Three bytes must be left before the tag and colon can be compared; a shorter rest is
      // reported as an unknown entry.
      if (left >= 3 && (e[0] == 's' && (e[1] == 't' || e[1] == 'p')) && e[2] == ':') {
        // Tag and colon take three bytes, one big-endian position four and the comma one, which
        // makes 8. A "P" entry has two positions and so takes 12.
        length = 8;
        if (left >= length) {
          entry.tag = std::string(1, 's') + static_cast<char>(e[1]);
          entry.start = ReadBigEndian32(e + 3);
        }
      } else if (left >= 3 && e[0] == 'P' && e[2] == ':') {
        length = 12;
        if (left >= length) {
          entry.tag = e[1] == 0 ? std::string("P") : std::string("P") + static_cast<char>(e[1]);
          entry.start = ReadBigEndian32(e + 3);
          entry.end = ReadBigEndian32(e + 7);
        }
      } else {
        Problem(at, "an unknown seek-and-phrase entry");
        return;
      }
      if (left < length) {
        Problem(at, "a seek-and-phrase entry cut short by the end of its chunk");
        return;
      }
      // A wrong last byte is only reported. Entry lengths are fixed by the tag, so the next entry
      // is still found.
      if (e[length - 1] != ',') Problem(at + length - 1, "a seek-and-phrase entry not ended by a comma");
      track.seekPhrase.push_back(std::move(entry));
      at += length;
    }
  }

  // Reads a duration or gate in the sequence form (one to three bytes).
  bool ReadNumber(std::uint64_t& at, std::uint64_t end, std::uint32_t& value) {
    // Moves the caller's `at` past each byte it hands out, also when the number then turns out to
    // be cut short; ParseSequence therefore keeps `start` for its problem offsets.
    const auto next = [&](std::uint8_t& b) {
      if (at >= end) return false;
      b = data_[at++];
      return true;
    };
    return ReadDuration(next, value) == DurationRead::kOk;
  }

  void ParseSequence(Range p, TrackInfo& track) {
    track.sequenceOffset = p.begin;
    const int unit = UnitMsOrGenerated(track.unitMs);
    // The running octave shift of each channel, which the sequence sets and which holds for the
    // notes that follow it.
    int octave[4] = {0, 0, 0, 0};
    std::uint64_t units = 0;
    std::uint64_t time = 0;
    std::uint64_t at = p.begin;
    bool ended = false;
    auto cut = [&](std::uint64_t where) { Problem(where, "the sequence data end in the middle of an event"); };
    while (at < p.end) {
      SequenceEvent ev;
      const std::uint64_t start = at;
      ev.offset = at - p.begin;
      // Wherever an event is cut short, parsing stops: the events before it stay in the track, and
      // the partial one is dropped.
      if (!ReadNumber(at, p.end, ev.duration)) {
        cut(start);
        return;
      }
      units += ev.duration;
      time += static_cast<std::uint64_t>(ev.duration) * unit;
      // An event's own duration is counted before it, so `time` is the moment it happens:
      // durations 0, 5 and 3 give times 0, 5 and 8.
      ev.time = units;
      ev.timeMs = time;
      if (at >= p.end) {
        cut(start);
        return;
      }
      const std::uint8_t s = data_[at++];
      if (s == 0xFF) {
        if (at >= p.end) {
          cut(start);
          return;
        }
        const std::uint8_t x = data_[at++];
        if (x == 0xF0) {
          if (at >= p.end) {
            cut(start);
            return;
          }
          const std::uint8_t length = data_[at++];
          if (at + length > p.end) {
            cut(start);
            return;
          }
          ev.kind = SequenceKind::kExclusive;
          ev.bytes.assign(data_ + at, data_ + at + length);
          at += length;
        } else if (x == 0x00) {
          ev.kind = SequenceKind::kNop;
        } else {
          ev.kind = SequenceKind::kOther;
          ev.bytes = {s, x};
        }
      } else if (s == 0x00) {
        if (at >= p.end) {
          cut(start);
          return;
        }
        const std::uint8_t c = data_[at++];
        if (c == 0x00) {
          if (at >= p.end) {
            cut(start);
            return;
          }
          const std::uint8_t d = data_[at++];
          // The end marker is four zero bytes: a one-byte duration of 0, then 00 00 00. A distance
          // of 4 from `start` rules out a longer spelling of the zero duration.
          if (d == 0x00 && ev.duration == 0 && at - start == 4) {
            ev.kind = SequenceKind::kEnd;
            track.events.push_back(std::move(ev));
            ended = true;
            break;
          }
          ev.kind = SequenceKind::kOther;
          ev.bytes = {s, c, d};
        } else if ((c & 0x30) == 0x30) {
          if (at >= p.end) {
            cut(start);
            return;
          }
          ev.channel = c >> 6;
          ev.value = data_[at++];
          ev.kind = SequenceKind::kControl;
          ev.controlType = c & 0x0F;
          ev.control = ControlKindOf(ev.controlType);
          if (ev.control == ControlKind::kOctaveShift) {
            ev.kind = SequenceKind::kOctave;
            // Sign and magnitude, not two's complement: 0x02 is two octaves up and 0x81 is one
            // down.
            const int o = (ev.value & 0x80) ? -(ev.value & 0x7F) : ev.value;
            octave[ev.channel] = o;
            ev.octave = o;
          }
        } else {
          ev.kind = SequenceKind::kShortControl;
          ev.channel = c >> 6;
          ev.bytes = {c};
        }
      } else {
        ev.kind = SequenceKind::kNote;
        ev.channel = s >> 6;
        ev.octaveIndex = (s >> 4) & 3;
        ev.note = s & 0x0F;
        ev.octave = octave[ev.channel];
        // The byte 0x51 is channel 1, octave index 1, note 1, so its key is 36 + 12 + 1 = 49, or
        // 37 after a shift of -1.
        const int key = 12 * ev.octave + 36 + 12 * ev.octaveIndex + ev.note;
        // A note without a key stays in the list with key -1. Its gate must still be read, or the
        // next event would start at the wrong byte.
        ev.key = (ev.note >= 1 && ev.note <= 12 && key >= 0 && key <= 127) ? key : -1;
        if (ev.key < 0) Problem(start, "a note byte that names no key in its channel's octave");
        if (!ReadNumber(at, p.end, ev.gate)) {
          cut(start);
          return;
        }
      }
      track.events.push_back(std::move(ev));
    }
    if (!ended) Problem(p.end, "the sequence data have no end marker");
    else if (at < p.end) Problem(at, std::to_string(p.end - at) + " bytes follow the end marker of the sequence data");
  }

  // Each seek-and-phrase position should point at the first byte of an event.
  void ResolveSeekTimes() {
    for (TrackInfo& track : report_.tracks) {
      for (SeekPhraseEntry& entry : track.seekPhrase) {
        for (const SequenceEvent& ev : track.events) {
          if (ev.offset == entry.start) {
            // The position names the first byte of the event's duration, so the time is the one
            // before that wait. An event at 100 ms with a duration of 5 units of 4 ms gives 80.
            // The unit must be the one ParseSequence used.
            entry.startMs = ev.timeMs - static_cast<std::uint64_t>(ev.duration) * UnitMsOrGenerated(track.unitMs);
            break;
          }
        }
        // With no events at all nothing is reported per entry, as the sequence itself has already
        // been reported.
        if (!entry.startMs && !track.events.empty())
          Problem(entry.offset, "the \"" + entry.tag + "\" position " + std::to_string(entry.start) +
                                    " is not the start of an event");
      }
    }
  }

  // The "A0" and "A2" texts against the codes recomputed from the file's
  // bytes; `fileEnd` is the end of the file chunk.
  void CheckCodesOf(std::uint64_t fileEnd) {
    VelmLayout layout;
    // When the parts cannot be located, both results stay unchecked, and Sound() is false.
    if (!LocateVelmParts(data_, static_cast<std::size_t>(fileEnd), layout)) {
      Problem(8, "the chunks are not laid out as a generated file; the check codes cannot be located");
      return;
    }
    // Takes six characters: the four before the check position and the two from it on, which is
    // the form CheckText is compared in.
    auto text = [&](std::size_t check) { return std::string(reinterpret_cast<const char*>(data_ + check - 4), 6); };
    const std::string a0 = text(layout.a0Check), a2 = text(layout.a2Check);
    const std::string a0Expected = CheckText(CheckCharacters(ContentsCrc(data_, layout)));
    const std::string a2Expected = CheckText(CheckCharacters(TrackCrc(data_, layout)));
    report_.contentsCode = CheckResult{true, a0 == a0Expected, a0, a0Expected};
    report_.trackCode = CheckResult{true, a2 == a2Expected, a2, a2Expected};
    if (a0 != a0Expected) Problem(layout.a0Check, "the \"A0\" check code does not match the contents information");
    if (a2 != a2Expected) Problem(layout.a2Check, "the \"A2\" check code does not match the score tracks");
  }

  const std::uint8_t* data_;
  std::size_t size_;
  VelmReport report_;
};

}  // namespace

VelmReport DecodeVelm(const std::uint8_t* data, std::size_t size) { return Decoder(data, size).Run(); }

}  // namespace orvanex
