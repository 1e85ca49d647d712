/*
 * Turns a MIDI file into the output file in a fixed order: read, confirm, measure, build.
 * RunConversion drives this and stops early when a voice library is unset, nothing was read or the
 * confirmation declines. ConfirmSongInfo is the hook for derived classes; the steps after it work
 * with channelMask_ as it stands when the hook returns. BuildChoice then changes the event list in
 * place, so what is reported about the original channels is measured before it.
 */
#include "pipeline/SmfConverter.h"

#include <algorithm>

#include "base/Problem.h"
#include "midi/EventOwnership.h"
#include "midi/EventPool.h"
#include "midi/SmfReader.h"
#include "pipeline/ChannelMask.h"
#include "pipeline/SongSpeed.h"
#include "pipeline/StartStop.h"
#include "songinfo/InfoText.h"
#include "songinfo/SongInfoDefaults.h"
#include "songinfo/SongTextBlock.h"
#include "velm/TempoRate.h"
#include "velm/TimeMath.h"

namespace orvanex {

SmfConverter::SmfConverter() = default;
SmfConverter::~SmfConverter() = default;

// Declines by default: RunConversion goes on only when an override returns 1.
int SmfConverter::ConfirmSongInfo() { return 0; }

int SmfConverter::ConvertSmf(ByteBuffer& input, ByteBuffer& output) {
  songInfo_.ApplyDefaults(DefaultSongInfo);
  return RunConversion(input, output);
}

void SmfConverter::ReadSmf(const ByteBuffer& input, std::uint16_t& division, std::uint32_t& tempo, EventList& events) {
  ::orvanex::ReadSmf(input, division, tempo, events, songInfo_, &readProblem_, nullptr, &readTextNotes_);
}

namespace {

// The text of a field as the song information keeps it (escaped).
std::string StoredText(const SongInfo& info, InfoField field) {
  const SongTextBlock& block = info.TextBlock();
  switch (field) {
    case InfoField::Title: return std::string(block.Title());
    case InfoField::Composer: return std::string(block.Composer());
    case InfoField::Lyricist: return std::string(block.Lyricist());
    case InfoField::Arranger: return std::string(block.Arranger());
    case InfoField::Artist: return std::string(block.Artist());
    case InfoField::Copyright: return info.Copyright();
    default: return {};
  }
}

}  // namespace

std::vector<SongTextNote> SmfConverter::LastSongTextNotes() const {
  std::vector<SongTextNote> notes;
  for (const SmfTextNote& n : textNotes_)
    notes.push_back({TextOf(n.field).label, UnescapeInfoText(n.stored), n.droppedLeadByte, n.flaws});
  return notes;
}

// Both library pointers must be set before this is called; RunConversion checks them for its own
// calls only.
const VoiceEntry& SmfConverter::FindVoice(int bank, int program) const {
  return ::orvanex::FindVoice(*voiceLibraries_[0], *voiceLibraries_[1], bank, program);
}

std::string SmfConverter::FailureReason() const {
  // Only the reads are handed readProblem_, so a declined song adds no reason of its own.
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
  // The results of the last conversion are cleared here and set again only after BuildChoice
  // returns, so a song that is declined or fails on the way leaves them empty.
  channelUse_ = {};
  songSpeed_ = {};
  textNotes_.clear();
  programDrops_.clear();
  const std::optional<std::uint16_t> known = ChannelsKnownBeforeReading();
  SmfChannelFilter filter;
  if (known) filter.keep = *known;
  ::orvanex::ReadSmf(input, division, tempo, events, songInfo_, &readProblem_, known ? &filter : nullptr,
                     &readTextNotes_);
  // A filtered read may list nothing although the file holds events, so the filter's own count
  // decides then.
  if ((known ? filter.read : static_cast<std::uint64_t>(events.Count())) == 0) return Code(ConversionResult::kNotReady);
  if (ConfirmSongInfo() != 1) return Code(ConversionResult::kDeclined);
  // A known mask of 0 left no channel out, so the list already serves whatever was chosen. Known
  // 0x000F with 0x0013 chosen needs the second read, as channel 4 was not kept.
  if (known && *known != 0 && channelMask_ != *known) {
    // The confirmation chose other channels after all: every channel is
    // read again (the texts, confirmed already, are the same in any read).
    FilterEvents(events, [](const MidiEvent&) { return false; });
    // Takes the texts of the second read and is thrown away, so the confirmed ones in songInfo_
    // stay.
    SongInfo again;
    ::orvanex::ReadSmf(input, division, tempo, events, again, &readProblem_);
  }

  // Must come before BuildChoice, which renumbers the channels. After a filtered read the list
  // lacks the other channels' notes, so the filter's record of them is used.
  const ChannelUse use = known && *known == channelMask_ ? ChannelUseOf(filter.withNotes, channelMask_)
                                                         : ChannelUseOf(events, channelMask_);
  // The chosen channels' events and every Set Tempo are listed, filtered or not.
  const SongSpeed speed = MeasureSongSpeed(events, channelMask_, tempo, division, TimeBaseMs());
  // Only the texts the file gave that the confirmation left as they were.
  std::vector<SmfTextNote> textNotes;
  for (const SmfTextNote& n : readTextNotes_)
    if (StoredText(songInfo_, n.field) == n.stored) textNotes.push_back(n);
  BuildChoice(output, events, channelMask_, tempo, division);
  channelUse_ = use;
  songSpeed_ = speed;
  textNotes_ = std::move(textNotes);
  programDrops_ = choicePrograms_.dropped;
  return 0;
}

void SmfConverter::BuildChoice(ByteBuffer& output, EventList& events, std::uint16_t mask, std::uint32_t tempo,
                               std::uint16_t division) {
  ApplyChannelMask(events, mask);
  CompleteMarks(events);
  SetupRecord setup{};
  // Emptied first so that ProgramsOfChoice, which reads it after PrepareEvents, finds nothing of
  // an earlier song.
  programsPlayed_ = {};
  choicePrograms_ = {};
  PrepareEvents(setup, events);
  choicePrograms_ = ProgramsOfChoice(mask, tempo, division);
  BuildFile(output, setup, static_cast<std::uint16_t>(tempo), division, events);
}

SmfConverter::ChoicePrograms SmfConverter::ProgramsOfChoice(std::uint16_t mask, std::uint32_t tempo,
                                                            std::uint16_t division) const {
  ChoicePrograms programs;
  // Maps the renumbered channels back to MIDI ones: mask 0x0205 (channels 0, 2 and 9) gives {0, 2,
  // 9, -1}.
  std::array<int, 4> midiOf = {-1, -1, -1, -1};
  for (int channel = 0; channel < 16; ++channel) {
    const int v = VelmChannelOf(mask, channel);
    if (v >= 0) midiOf[v] = channel;
  }
  for (int v = 0; v < 4; ++v)
    if (midiOf[v] >= 0) programs.atFirstNote[midiOf[v]] = programsPlayed_.atFirstNote[v];
  const TimeScale scale = TimeScale::For(TempoRate(static_cast<std::uint16_t>(tempo)), division, TimeBaseMs());
  // Bank 0 is right for both names, as the voice slots are filled with bank 0 programs only.
  const auto voice = [&](std::uint8_t program) { return VoiceNameOf(FindVoice(0, program)); };
  for (const ProgramsPlayed::Dropped& d : programsPlayed_.dropped) {
    if (midiOf[d.channel] < 0) continue;
    const auto ms = static_cast<std::uint32_t>(scale.Scaled(d.tick) * TimeBaseMs());
    programs.dropped.push_back({midiOf[d.channel], ms, d.asked, voice(d.asked), d.plays, voice(d.plays)});
  }
  // The drops come in list order; a stable sort groups them by channel and keeps that order within
  // each.
  std::stable_sort(programs.dropped.begin(), programs.dropped.end(),
                   [](const ProgramDrop& a, const ProgramDrop& b) { return a.channel < b.channel; });
  return programs;
}

}  // namespace orvanex
