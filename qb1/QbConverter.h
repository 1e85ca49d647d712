#pragma once

#include <cstdint>

#include "qb1/QbNoteReport.h"
#include "qb1/QbResult.h"
#include "qb1/QbSink.h"
#include "qb1/QbSource.h"
#include "qb1/QbTables.h"
#include "velm/Duration.h"

namespace orvanex {

// Rewrites one generated VELM file into the QB-1 form: an 84-byte setup block
// followed by 2-byte events. Used only to learn whether the QB-1 can play the
// file and how large that form is. Throws nothing and allocates nothing.
class QbConverter {
 public:
  // Converts data (a whole VELM file) into the output area. Returns 0, a sum
  // of kQbNotesLeftOut and kQbOutputFull, or a negative code of QbResult.h.
  // written receives the bytes written unless the result is negative.
  // A report, when given, is cleared and receives every note's outcome.
  int Convert(const std::uint8_t* data, std::uint32_t size, std::uint8_t* area, std::uint32_t capacity,
              std::uint32_t& written, QbNoteReport* report = nullptr);

  // Nearest number of QB-1 units for a time in ms (halves go up; with a
  // given tempo code the nearest even number). f = 1.7478 / (code + 1).
  [[nodiscard]] static std::uint64_t MsToUnits(std::uint64_t ms, bool tempoGiven, std::uint8_t effectiveTempoCode);
  // The note byte of key k on QB-1 channel q whose window starts
  // windowOffset semitones from window 1.
  [[nodiscard]] static std::uint8_t EncodeNote(int windowOffset, std::uint8_t q, std::uint8_t k);
  // The window (0 to 3) for keys lowest..highest under a voice's window
  // flags, or -1 when the voice allows none.
  [[nodiscard]] static int ChooseWindow(std::uint8_t lowestKey, std::uint8_t highestKey, std::uint8_t windowFlags);

 private:
  static constexpr int kTrackSlots = 8;
  static constexpr int kTracksRead = 1;  // only score track 0 is converted
  static constexpr int kVoiceSlots = 8;
  static constexpr int kChannels = 4;
  static constexpr int kOutputFullSignal = 1;  // internal: a refused event write

  struct Point {
    bool present;
    bool reached;
    std::uint32_t offset;  // into the sequence data
    std::uint64_t time;    // ms
  };

  struct TrackInfo {
    std::uint8_t durationUnit;  // ms per tick
    std::uint8_t gateUnit;
    std::uint64_t sequenceStart;  // absolute position of the "Mtsq" payload
    std::uint32_t sequenceSize;   // 0: no sequence data
    Point start;
    Point stop;
  };

  struct RegisteredVoice {
    bool registered;
    std::uint8_t bank;
    std::uint8_t program;
    std::uint8_t record[13];
  };

  struct ChannelEntry {
    std::uint8_t track;
    std::uint8_t velmChannel;
  };

  // Channel, voice and window state of one QB-1 channel.
  struct ChannelSetup {
    std::uint8_t lowestKey;
    std::uint8_t highestKey;
    std::uint8_t program;  // 255: none yet
    std::uint8_t bank;
    std::uint8_t volume;
    std::int16_t octaveShift;  // semitones
    std::int16_t windowOffset;
    std::uint8_t lowKeyLimit;
    std::uint8_t highKeyLimit;
    std::uint8_t modulation;
  };

  enum ChannelState : std::uint8_t { kStateNew = 0, kStateSounding = 2, kStateIdle = 3 };

  // Emission state of one QB-1 channel; times in QB-1 units.
  struct QbChannelState {
    ChannelState state;
    std::uint64_t writtenTime;  // how far this channel's events reach
    std::uint64_t noteEnd;
    std::uint64_t gateEnd;
    std::uint8_t noteByte;
    std::uint8_t vibrato;
    bool vibratoChange;
  };

  struct PendingNote {
    bool present;
    std::uint8_t channel;  // QB-1 channel
    std::uint8_t key;
    std::uint64_t time;    // ms
    std::uint64_t gate;    // ms
    std::uint32_t index;   // among the track's note events
    std::uint64_t offset;  // of its status byte
  };

  struct TrackMerge {
    std::uint8_t track;
    std::uint64_t readPosition;
    std::uint64_t time;  // ms
    bool done;
    PendingNote pending;
    std::uint32_t notesRead;  // note events passed so far
    std::uint32_t step;       // with the first pass's steps: the next one
  };

  // A note or long control event as the first pass read it, with the time
  // after its duration: what the event pass would read again.
  struct PassStep {
    std::uint64_t time;    // ms
    std::uint32_t offset;  // of a note's status byte
    std::uint32_t gate;    // gate ticks
    std::uint8_t kind;     // SequenceEvent::kControl or kNote
    std::uint8_t channel;  // VELM channel
    std::uint8_t first;    // control type, or note octave bits
    std::uint8_t second;   // control value, or note bits
  };
  static constexpr std::size_t kPassSteps = 4096;

  // Channels equally far behind the instant, in channel order.
  struct CandidateList {
    std::uint8_t count;
    std::uint8_t channels[kChannels];
  };

  // One event of the sequence data as the grammar reads it.
  struct SequenceEvent {
    enum Kind : std::uint8_t { kOther, kEnd, kControl, kNote } kind;
    std::uint8_t channel;  // VELM channel 0 to 3
    std::uint8_t type;     // control type
    std::uint8_t value;    // control value
    std::uint8_t octave;   // note octave bits
    std::uint8_t note;     // note bits
    std::uint32_t gate;    // gate ticks
    std::uint64_t offset;  // of a note's status byte
  };

  void ResetState();
  void ReserveReport();
  static constexpr std::size_t kReservedNotes = 8192;

  // Reading primitives.
  bool SeekTo(std::uint64_t position);
  int Skip(std::int64_t count);
  // Inline below: every byte of the input is read through it.
  bool ReadByte(std::uint8_t& value);
  int ReadChunkHeader(std::uint32_t& id, std::uint32_t& size);
  // Inline below too: every duration and gate is read through it.
  int ReadVarNumber(std::uint32_t& value);
  int ReadBigEndian32(std::uint32_t& value);

  // Stages of the input side.
  int CheckFile();
  int WalkChunks();
  int ReadScoreTrack(std::uint8_t track, std::uint32_t size);
  int ParseSeekPhrase(TrackInfo& info, std::uint32_t size);
  int ParseSetup(std::uint32_t size);
  int ParseExclusive(std::uint32_t length);
  int ReadExclusiveFields(std::uint32_t length, std::int64_t& consumed);
  int ReadTempoMessage(std::int64_t& consumed);
  int ReadVoiceMessage(std::uint8_t number, std::int64_t& consumed);
  void ResolveStartStop();
  int ScanChannels();
  // The second pass's findings gathered during the first, per VELM channel
  // (see ScanNotes); only where no start or stop point can leave notes out.
  void GatherNotes(const SequenceEvent& event);
  // Keeps the event for the event pass, as long as there is room.
  void KeepStep(const SequenceEvent& event, std::uint64_t time);
  int ReadSequenceEvent(const TrackInfo& info, bool firstPass, std::uint64_t& time, SequenceEvent& event);
  [[nodiscard]] bool AtSequenceEnd(const TrackInfo& info) const;

  // Channels, voices and setup block.
  int ScanNotes();
  [[nodiscard]] int FindChannel(std::uint8_t track, std::uint8_t velmChannel) const;
  [[nodiscard]] int FindRegisteredVoice(std::uint8_t bank, std::uint8_t program) const;
  const std::uint8_t* LookupVoice(int q);
  void ChooseWindows();
  void WriteSetupBlock();
  void WriteSetupBytes(const std::uint8_t* bytes, std::uint32_t count);
  // forSetup: the second pass (program, bank, volume); else the event pass (modulation).
  static void ApplyControl(ChannelSetup& channel, std::uint8_t type, std::uint8_t value, bool forSetup);
  [[nodiscard]] static bool InPlayRange(const TrackInfo& info, std::uint64_t time);
  [[nodiscard]] static std::uint8_t KeyNumber(const ChannelSetup& channel, const SequenceEvent& note);

  // Event stream.
  int WriteEvents();
  int ReadNextNote(TrackMerge& merge);
  int NextNoteOfSteps(TrackMerge& merge);
  int MergeTracks(TrackMerge* merges, int mergeCount);
  int FillPending(TrackMerge& merge);
  int EmitNote(const PendingNote& note);
  int EmitEndOfStream();
  [[nodiscard]] std::uint64_t EndOfStreamInstant();
  void LeadInFromStart(int q);
  bool MeetSoundingNote(int q, std::uint8_t n, std::uint64_t endMs);
  int AdvanceChannelsTo(int q, std::uint8_t n);
  [[nodiscard]] CandidateList ChannelsFurthestBehind() const;
  int ShortestStep(const CandidateList& group, std::uint64_t& newTime) const;
  void SetVibrato(int q, bool tie);
  void StartNote(int q, const PendingNote& note, std::uint8_t n);
  int AdvanceChannel(int c, std::uint64_t newTime, bool other);
  // With the factor of the conversion's tempo code, fixed before the events.
  [[nodiscard]] std::uint64_t MsToUnits(std::uint64_t ms) const { return UnitsOf(ms, tempoGiven_, unitsPerMs_); }
  [[nodiscard]] static std::uint64_t UnitsOf(std::uint64_t ms, bool tempoGiven, double f) {
    const double m = static_cast<double>(ms);
    if (!tempoGiven) {
      const auto n = static_cast<std::uint64_t>(m * f);
      return (static_cast<double>(n + 1) / f - m <= m - static_cast<double>(n) / f) ? n + 1 : n;
    }
    const auto n = static_cast<std::uint64_t>(static_cast<double>(ms / 2) * f);
    return (static_cast<double>(2 * (n + 1)) / f - m <= m - static_cast<double>(2 * n) / f) ? 2 * (n + 1) : 2 * n;
  }
  bool WriteNoteEvent(std::uint8_t noteByte, std::uint8_t stepCode, std::uint8_t gateCode, std::uint8_t vibrato);
  bool WriteRestEvent(int q, std::uint8_t stepCode);
  bool WriteEvent(std::uint8_t first, std::uint8_t second);

  // The note report; every step does nothing without one.
  void ReportWindows();
  void ReportNote(const PendingNote& note, QbNoteOutcome outcome);
  void ReportNote(std::uint8_t q, const SequenceEvent& event, std::uint64_t time, std::uint32_t index,
                  std::uint64_t gateMs, QbNoteOutcome outcome);
  void ReportOpenNote(int q, QbNoteOutcome outcome);
  void ReportEndOfStream(TrackMerge* merges, int mergeCount, int events);

  QbSource* source_ = nullptr;
  QbSink* sink_ = nullptr;
  MemorySource memorySource_;
  MemorySink memorySink_;
  std::uint64_t readPosition_ = 0;  // the reading primitives' copy of the source position
  // The block memorySource_ was opened on. ReadByte reads it directly at
  // readPosition_; memorySource_'s own position is set again before any
  // read through it (ReadChunkHeader).
  const std::uint8_t* memoryData_ = nullptr;
  std::uint32_t memorySize_ = 0;

  // Set by CheckFile and WalkChunks (with ResolveStartStop): the file's
  // layout, its voice and tempo messages, the start and stop offsets.
  std::uint32_t fileChunkSize_ = 0;
  TrackInfo tracks_[kTrackSlots] = {};
  Point globalStart_ = {};
  Point globalStop_ = {};
  std::uint8_t referenceTrack_ = 0;
  RegisteredVoice voices_[kVoiceSlots] = {};
  bool tempoGiven_ = false;
  std::uint8_t tempoCode_ = 0;

  // Set by ScanChannels: the QB-1 channel list (and the times at which the
  // start and stop points above are reached).
  std::uint8_t channelCount_ = 0;
  ChannelEntry channelList_[kChannels] = {};
  // With notesGathered_ set, ScanChannels has also done ScanNotes's work,
  // by VELM channel, in gathered_.
  bool notesGathered_ = false;
  ChannelSetup gathered_[kChannels] = {};
  // With stepsWhole_ set (only where notes are gathered), steps_ holds every
  // note and long control event of the track, and the event pass takes
  // them from there instead of reading the bytes a third time.
  bool stepsWhole_ = false;
  std::uint32_t stepCount_ = 0;
  PassStep steps_[kPassSteps];

  // Set by ScanNotes and ChooseWindows: each QB-1 channel's voice, key range
  // and window; Convert then fixes the tempo code the time units follow.
  ChannelSetup channels_[kChannels] = {};
  std::uint8_t effectiveTempoCode_ = 0;
  double unitsPerMs_ = 0;  // 1.7478 / (effectiveTempoCode_ + 1)

  // Set by WriteSetupBlock.
  bool setupWhole_ = false;  // every write of the setup block was taken

  // Set by WriteEvents.
  QbChannelState emit_[kChannels] = {};
  bool firstNote_ = true;
  std::int16_t lastEmitting_ = -1;
  std::uint64_t instant_ = 0;  // the target instant T of the current EmitNote
  bool outOfRange_ = false;

  // Set by Convert: where note outcomes go (none: no bookkeeping), and per
  // QB-1 channel the note started there of which no event is written yet.
  QbNoteReport* report_ = nullptr;
  PendingNote openNotes_[kChannels] = {};
};

// The converter's own memory source is read without a virtual call; any
// other source through QbSource::Read.
inline bool QbConverter::ReadByte(std::uint8_t& value) {
  if (source_ == &memorySource_) {
    if (readPosition_ >= memorySize_) return false;
    value = memoryData_[readPosition_];
  } else {
    std::uint32_t n = 0;
    if (!source_->Read(&value, 1, n) || n != 1) return false;
  }
  readPosition_ += 1;
  return true;
}

// One to three bytes, as the generator writes durations and gates (see
// velm/Duration.h).
inline int QbConverter::ReadVarNumber(std::uint32_t& value) {
  switch (ReadDuration([this](std::uint8_t& b) { return ReadByte(b); }, value)) {
    case DurationRead::kOk: return 0;
    case DurationRead::kCut: return kQbTruncated;
    case DurationRead::kTooLong: break;
  }
  return kQbBadFile;
}

// The small steps that run for every note, inline.

inline bool QbConverter::SeekTo(std::uint64_t position) {
  readPosition_ = position;
  if (source_ == &memorySource_) return memorySource_.Seek(position);  // without the virtual call
  return source_->Seek(position);
}

inline bool QbConverter::InPlayRange(const TrackInfo& info, std::uint64_t time) {
  if (info.start.reached && time < info.start.time) return false;
  if (info.stop.reached && time >= info.stop.time) return false;
  return true;
}

// Only the low 8 bits of the shift take part. Notes 1-12 of octaves 0-3
// without a shift give keys 104 to 151.
inline std::uint8_t QbConverter::KeyNumber(const ChannelSetup& channel, const SequenceEvent& note) {
  return static_cast<std::uint8_t>((channel.octaveShift & 0xFF) + 12 * note.octave + 103 + note.note);
}

inline int QbConverter::FindChannel(std::uint8_t track, std::uint8_t velmChannel) const {
  for (int q = 0; q < channelCount_; ++q) {
    if (channelList_[q].track == track && channelList_[q].velmChannel == velmChannel) return q;
  }
  return -1;
}

// Note byte: bits 7-6 octave code, bits 5-2 note code, bits 1-0 channel.
inline std::uint8_t QbConverter::EncodeNote(int windowOffset, std::uint8_t q, std::uint8_t k) {
  const int c = k - windowOffset - 116;
  int semitone = c % 12;             // truncating, as the octave code below
  if (semitone < 0) semitone += 12;  // only for keys below the window, which are never emitted
  return static_cast<std::uint8_t>(((c / 12) + 1) * 64 + kQbNoteCodes[semitone] * 4 + q);
}

}  // namespace orvanex
