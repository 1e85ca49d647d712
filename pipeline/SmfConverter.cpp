#include "pipeline/SmfConverter.h"

#include "base/Problem.h"
#include "midi/EventOwnership.h"
#include "midi/EventPool.h"
#include "midi/SmfReader.h"
#include "pipeline/ChannelMask.h"
#include "pipeline/SongSpeed.h"
#include "pipeline/StartStop.h"
#include "songinfo/SongInfoDefaults.h"

namespace orvanex {

SmfConverter::SmfConverter() = default;
SmfConverter::~SmfConverter() = default;

int SmfConverter::ConfirmSongInfo() { return 0; }

int SmfConverter::ConvertSmf(ByteBuffer& input, ByteBuffer& output) {
  songInfo_.ApplyDefaults(DefaultSongInfo);
  return RunConversion(input, output);
}

void SmfConverter::ReadSmf(const ByteBuffer& input, std::uint16_t& division, std::uint32_t& tempo, EventList& events) {
  ::orvanex::ReadSmf(input, division, tempo, events, songInfo_, &readProblem_);
}

const VoiceEntry& SmfConverter::FindVoice(int bank, int program) const {
  return ::orvanex::FindVoice(*voiceLibraries_[0], *voiceLibraries_[1], bank, program);
}

std::string SmfConverter::FailureReason() const {
  if (readProblem_.Empty()) return {};
  return ReasonOf(readProblem_);
}

int SmfConverter::RunConversion(ByteBuffer& input, ByteBuffer& output) {
  readProblem_ = {};  // no file read yet: the last one's problem is not this one's
  if (voiceLibraries_[0] == nullptr || voiceLibraries_[1] == nullptr) return Code(ConversionResult::kNotReady);

  // Declared first, so that it runs after the events are deleted: the
  // thread's event storage shrinks back to one slab for the next file.
  struct TrimPool {
    ~TrimPool() { EventPool::Trim(); }
  } const trim;
  EventList events;
  const EventListOwner owner(events);  // deletes what is listed on every way out
  std::uint16_t division = 0;
  std::uint32_t tempo = 120;
  channelUse_ = {};
  songSpeed_ = {};
  const std::optional<std::uint16_t> known = ChannelsKnownBeforeReading();
  SmfChannelFilter filter;
  if (known) filter.keep = *known;
  ::orvanex::ReadSmf(input, division, tempo, events, songInfo_, &readProblem_, known ? &filter : nullptr);
  if ((known ? filter.read : static_cast<std::uint64_t>(events.Count())) == 0) return Code(ConversionResult::kNotReady);
  if (ConfirmSongInfo() != 1) return Code(ConversionResult::kDeclined);
  if (known && *known != 0 && channelMask_ != *known) {
    // The confirmation chose other channels after all: every channel is
    // read again (the texts, confirmed already, are the same in any read).
    FilterEvents(events, [](const MidiEvent&) { return false; });
    SongInfo again;
    ::orvanex::ReadSmf(input, division, tempo, events, again, &readProblem_);
  }

  const ChannelUse use = known && *known == channelMask_ ? ChannelUseOf(filter.withNotes, channelMask_)
                                                         : ChannelUseOf(events, channelMask_);
  // The chosen channels' events and every Set Tempo are listed, filtered or not.
  const SongSpeed speed = MeasureSongSpeed(events, channelMask_, tempo, division, TimeBaseMs());
  BuildChoice(output, events, channelMask_, tempo, division);
  channelUse_ = use;
  songSpeed_ = speed;
  return 0;
}

void SmfConverter::BuildChoice(ByteBuffer& output, EventList& events, std::uint16_t mask, std::uint32_t tempo,
                               std::uint16_t division) {
  ApplyChannelMask(events, mask);
  CompleteStartStop(events);
  AddStartStopForPhrases(events);
  SetupRecord setup{};
  PrepareEvents(setup, events);
  BuildFile(output, setup, static_cast<std::uint16_t>(tempo), division, events);
}

}  // namespace orvanex
