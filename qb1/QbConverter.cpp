#include "qb1/QbConverter.h"

#include "base/BigEndian.h"
#include "base/ChunkId.h"
#include "qb1/QbTables.h"

namespace orvanex {

int QbConverter::Convert(const std::uint8_t* data, std::uint32_t size, std::uint8_t* area, std::uint32_t capacity,
                         std::uint32_t& written, QbNoteReport* report) {
  source_ = &memorySource_;
  sink_ = &memorySink_;
  memorySource_.Open(data, size);
  memoryData_ = data;
  memorySize_ = size;
  memorySink_.Open(area, capacity);
  report_ = report;
  if (report_ != nullptr) report_->Clear();
  ResetState();
  if (int r = CheckFile(); r < 0) return r;
  if (int r = WalkChunks(); r < 0) return r;
  ReserveReport();
  if (int r = ScanChannels(); r < 0) return r;
  if (int r = ScanNotes(); r < 0) return r;
  ChooseWindows();
  ReportWindows();
  effectiveTempoCode_ = tempoGiven_ ? tempoCode_ : 30;
  unitsPerMs_ = 1.7478 / (effectiveTempoCode_ + 1);
  WriteSetupBlock();
  const int events = WriteEvents();
  if (events < 0) return events;
  written = memorySink_.BytesWritten();
  if (report_ != nullptr) {
    report_->complete = true;
    report_->sequenceStart = tracks_[0].sequenceStart;
  }
  return (outOfRange_ ? kQbNotesLeftOut : 0) + (events == kOutputFullSignal ? kQbOutputFull : 0);
}

// Room in the report for a song's notes at once (a note takes at least two
// bytes of sequence data), up to kReservedNotes; past that it grows as it
// goes. Without the room it grows all the same.
void QbConverter::ReserveReport() {
  if (report_ == nullptr) return;
  try {
    report_->windows.reserve(kChannels);
    const std::size_t bound = tracks_[0].sequenceSize / 2;
    if (!report_->countsOnly) report_->notes.reserve(bound < kReservedNotes ? bound : kReservedNotes);
  } catch (...) {}
}

// What the stages read before they write it; the rest of the state is
// written first in the course of every conversion.
void QbConverter::ResetState() {
  readPosition_ = 0;

  // Reader: no sequence data, no points, no voices, no tempo code.
  for (TrackInfo& t : tracks_) {
    t.sequenceSize = 0;
    t.start = {};
    t.stop = {};
  }
  globalStart_ = {};
  globalStop_ = {};
  referenceTrack_ = 0;
  for (RegisteredVoice& v : voices_) v.registered = false;
  tempoGiven_ = false;
  channelCount_ = 0;

  // Channels: 255 means none yet.
  notesGathered_ = false;
  stepsWhole_ = false;
  stepCount_ = 0;
  for (ChannelSetup& c : gathered_) {
    c.lowestKey = 255;
    c.highestKey = 0;
    c.program = 255;
    c.bank = 255;
    c.volume = 255;
    c.octaveShift = 0;
  }
  for (ChannelSetup& c : channels_) {
    c.lowestKey = 255;
    c.highestKey = 0;
    c.program = 255;
    c.bank = 255;
    c.volume = 255;
    c.modulation = 0;
  }
  effectiveTempoCode_ = 0;

  // Emission: every channel idle.
  for (QbChannelState& e : emit_) {
    e.state = kStateIdle;
    e.noteEnd = 0;
    e.vibratoChange = false;
  }
  firstNote_ = true;
  lastEmitting_ = -1;
  outOfRange_ = false;
  for (PendingNote& n : openNotes_) n.present = false;
}

int QbConverter::Skip(std::int64_t count) {
  const std::int64_t target = static_cast<std::int64_t>(readPosition_) + count;
  if (target < 0 || !source_->Seek(static_cast<std::uint64_t>(target))) return kQbBadFile;
  readPosition_ = static_cast<std::uint64_t>(target);
  return 0;
}

int QbConverter::ReadChunkHeader(std::uint32_t& id, std::uint32_t& size) {
  std::uint8_t b[8] = {};
  std::uint32_t n = 0;
  if (source_ == &memorySource_) memorySource_.Seek(readPosition_);  // ReadByte leaves its position behind
  const bool ok = source_->Read(b, 8, n);
  readPosition_ += n;
  if (!ok || n != 8) return kQbBadFile;
  id = ChunkIdAt(b);
  size = ::orvanex::ReadBigEndian32(b + 4);
  return 0;
}

int QbConverter::ReadBigEndian32(std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t b = 0;
    if (!ReadByte(b)) return kQbTruncated;
    value = (value << 8) | b;
  }
  return 0;
}

std::uint64_t QbConverter::MsToUnits(std::uint64_t ms, bool tempoGiven, std::uint8_t effectiveTempoCode) {
  return UnitsOf(ms, tempoGiven, 1.7478 / (effectiveTempoCode + 1));
}

}  // namespace orvanex
