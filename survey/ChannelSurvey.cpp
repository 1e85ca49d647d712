#include "survey/ChannelSurvey.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "base/CaughtFailure.h"
#include "midi/EventList.h"
#include "midi/EventOwnership.h"
#include "midi/MidiEvent.h"
#include "pipeline/ChannelClicks.h"
#include "pipeline/ChannelDoubling.h"
#include "pipeline/FixedMaskConverter.h"
#include "qb1/QbOutcomes.h"
#include "survey/ChannelSuggestion.h"
#include "velm/TempoRate.h"
#include "velm/TimeMath.h"

namespace orvanex {

namespace {

// The MIDI side of one channel, gathered in one pass over the events.
struct ChannelNotes {
  std::uint32_t count = 0;
  std::uint8_t lowest = 127;
  std::uint8_t highest = 0;
  std::uint32_t firstTick = 0;
  std::uint32_t lastTick = 0;
  std::vector<std::pair<std::uint32_t, int>> edges;              // (tick, +1 start / -1 end) of the notes that sound
  std::vector<std::pair<std::uint32_t, std::uint8_t>> programs;  // (tick, program) in list order
  std::uint32_t shorterThanClock = 0;
  std::uint32_t joinedToSounding = 0;
  std::array<std::uint32_t, 128> soundsUntil{};  // per key: the end of the last note that became a VELM note
  std::array<bool, 128> sounded{};
};

std::uint32_t MostAtOnce(std::vector<std::pair<std::uint32_t, int>>& edges) {
  std::sort(edges.begin(), edges.end());  // at one tick, ends (-1) before starts
  std::uint32_t now = 0;
  std::uint32_t most = 0;
  for (const auto& [tick, step] : edges) {
    now = static_cast<std::uint32_t>(static_cast<int>(now) + step);
    most = std::max(most, now);
  }
  return most;
}

}  // namespace

struct SurveyedSong::State {
  explicit State(const SongInfoDefaults& d) : defaults(d) {}
  SongInfoDefaults defaults;
  // The survey never asks for a confirmation: it converts with the song
  // information as the job starts it (the defaults, then what the reader
  // takes from the file).
  FixedMaskConverter converter{ChoiceAsRead(0)};
  EventList events;
  EventListOwner owner{events};
  std::uint16_t division = 0;
  std::uint32_t tempo = 120;
  bool read = false;
};

SurveyedSong::SurveyedSong(const SongInfoDefaults& defaults) : state_(std::make_unique<State>(defaults)) {}
SurveyedSong::~SurveyedSong() = default;

bool SurveyedSong::Read(const std::uint8_t* data, std::size_t size) {
  DeleteAllEvents(state_->events);
  state_->read = false;
  ByteBuffer input;
  input.Wrap(const_cast<std::uint8_t*>(data), static_cast<std::int32_t>(size), false);
  state_->converter.SongInformation().ApplyDefaults(state_->defaults);
  if (CatchFailure([&] { state_->converter.ReadSmf(input, state_->division, state_->tempo, state_->events); }).failed) {
    DeleteAllEvents(state_->events);
    return false;
  }
  state_->read = true;
  return true;
}

const SmfProblem& SurveyedSong::Problem() const { return state_->converter.ReadProblem(); }

bool SurveyedSong::HasEvents() const { return state_->read && state_->events.Count() > 0; }

ChoiceFigures SurveyedSong::Convert(std::uint16_t mask) {
  ChoiceFigures figures;
  figures.mask = mask;
  if (!HasEvents()) return figures;
  // The events a conversion of `mask` keeps, copied in their order; the mask
  // would delete the others first thing anyway.
  EventList copy(state_->events.Count() + 1);
  const EventListOwner owner(copy);
  for (std::int32_t i = 0; i < state_->events.Count(); ++i) {
    const MidiEvent& e = *state_->events.At(i);
    const std::uint8_t status = e.ByteAt(0);
    if (IsChannelStatus(status) && ((mask >> (status & 0x0F)) & 1) == 0) continue;
    auto event = std::make_unique<MidiEvent>(e.StartTick(), e.ByteCount(), e.Bytes(), e.EndTick(), e.Kind());
    copy.Append(event.get());
    event.release();
  }
  ByteBuffer velm;
  // A choice the converter refuses gives its code, not an exception: the
  // survey of the other channels and files goes on.
  try {
    state_->converter.BuildChoice(velm, copy, mask, state_->tempo, state_->division);
  } catch (int code) {
    figures.convertError = code < 0 ? code : -1;
    return figures;
  }
  figures.velmSize = static_cast<std::uint32_t>(velm.Size());
  const SmfConverter::ChoicePrograms& programs = state_->converter.LastChoicePrograms();
  for (int c = 0; c < 16; ++c) {
    if (programs.atFirstNote[c] < 0) continue;
    PlayedProgram played;
    played.channel = static_cast<std::uint8_t>(c);
    played.program = static_cast<std::uint8_t>(programs.atFirstNote[c]);
    played.voiceName = VoiceNameOf(state_->converter.FindVoice(0, played.program));
    for (const ProgramDrop& d : programs.dropped)
      if (d.channel == c) played.dropped.push_back(d);
    figures.programs.push_back(std::move(played));
  }

  // The survey shows counts only: no list of every note's outcome.
  const QbOutcomes qb = CheckQbOutcomes(velm.Data(), static_cast<std::size_t>(velm.Size()), true);
  figures.qbResult = qb.result;
  figures.qbSize = qb.qbSize;
  figures.outcomes = qb.report.Counts();
  for (const std::uint32_t n : figures.outcomes) figures.velmNotes += n;
  return figures;
}

SongSurvey SurveyedSong::Survey(const std::atomic<bool>* stop) {
  SongSurvey survey;
  survey.division = state_->division;
  survey.tempo = state_->tempo;
  // Times as the VELM file plays them: 4 ms units at the tempo the player
  // realises for the song's rate byte.
  const TimeScale scale = TimeScale::For(TempoRate(static_cast<std::uint16_t>(state_->tempo)), state_->division,
                                         VelmConverter::kTimeBaseMs);
  const auto ms = [&](std::uint32_t tick) {
    // Held at 2^32 - 1 ms (49.7 days), as the roll holds its times.
    const std::int64_t t = scale.Scaled(tick) * VelmConverter::kTimeBaseMs;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(t, 0, UINT32_MAX));
  };

  std::array<ChannelNotes, 16> notes;
  for (std::int32_t i = 0; i < state_->events.Count(); ++i) {
    const MidiEvent& e = *state_->events.At(i);
    const std::uint8_t status = e.ByteAt(0);
    ChannelNotes& n = notes[status & 0x0F];
    if ((status & 0xF0) == 0xC0) n.programs.emplace_back(e.StartTick(), e.ByteAt(1));
    if ((status & 0xF0) != 0x90) continue;
    const std::uint8_t key = e.ByteAt(1);
    if (n.count == 0) n.firstTick = e.StartTick();
    ++n.count;
    n.lowest = std::min(n.lowest, key);
    n.highest = std::max(n.highest, key);
    const std::uint32_t end = e.EndTick() > e.StartTick() ? e.EndTick() : e.StartTick();
    n.lastTick = std::max(n.lastTick, end);
    if (end > e.StartTick()) {
      n.edges.emplace_back(e.StartTick(), 1);
      n.edges.emplace_back(end, -1);
    }
    // The encoder's first pass over the notes: one shorter than a clock is
    // dropped, one that starts while its key still sounds is joined to it.
    const std::uint8_t k = key & 0x7F;
    if (e.Duration() / scale.ticksPerClock == 0) {
      ++n.shorterThanClock;
    } else if (n.sounded[k] && n.soundsUntil[k] > e.StartTick()) {
      ++n.joinedToSounding;
      n.soundsUntil[k] = std::max(n.soundsUntil[k], e.EndTick());
    } else {
      n.sounded[k] = true;
      n.soundsUntil[k] = e.EndTick();
    }
  }

  // What the analysis of the whole song says of each channel.
  const std::array<std::uint16_t, 16> doubles = DoublingPairs(state_->events, 0xFFFF, state_->division);
  const std::uint16_t clicks = ClickChannels(state_->events);
  std::array<ChannelScore, 16> scores{};
  for (int c = 0; c < 16; ++c) {
    ChannelSurveyLine& line = survey.channels[c];
    ChannelNotes& n = notes[c];
    line.channel = static_cast<std::uint8_t>(c);
    line.percussion = c == kPercussionChannel;
    line.midiNotes = n.count;
    // The program in force at the first note (a program change sorts before
    // a note at its tick), and whether a later one gives another.
    for (const auto& [tick, program] : n.programs) {
      if (n.count > 0 && tick > n.firstTick) {
        if (program != line.program) line.programChanges = true;
        continue;
      }
      if (n.count == 0 && line.programGiven) {
        if (program != line.program) line.programChanges = true;
        continue;
      }
      line.program = program;
      line.programGiven = true;
    }
    line.voiceName = VoiceNameOf(state_->converter.FindVoice(0, line.program));
    if (n.count == 0) continue;
    line.lowestKey = n.lowest;
    line.highestKey = n.highest;
    line.polyphony = MostAtOnce(n.edges);
    line.firstNoteMs = ms(n.firstTick);
    line.lastNoteMs = ms(n.lastTick);
    line.shorterThanClock = n.shorterThanClock;
    line.joinedToSounding = n.joinedToSounding;
    if (stop != nullptr && stop->load()) continue;
    line.alone = Convert(static_cast<std::uint16_t>(1u << c));
    const bool soundEffects = !line.percussion && line.program >= kFirstSoundEffect;
    scores[c] = {line.alone.Kept(), line.alone.velmNotes, soundEffects || ((clicks >> c) & 1) != 0, doubles[c]};
  }
  if (stop != nullptr && stop->load()) return survey;
  survey.suggestion = SuggestChannels(scores);
  // One channel suggested: its conversion alone is the one of the
  // suggestion (the same events and mask), which a song near the sequence
  // ceiling would otherwise pay for twice.
  const auto alone = std::find_if(survey.channels.begin(), survey.channels.end(), [&](const ChannelSurveyLine& l) {
    return survey.suggestion == (1u << l.channel) && l.alone.mask == survey.suggestion;
  });
  if (alone != survey.channels.end()) {
    survey.suggested = alone->alone;
  } else if (survey.suggestion != 0) {
    survey.suggested = Convert(survey.suggestion);
  }
  for (ChannelSurveyLine& line : survey.channels) {
    const bool suggested = ((survey.suggestion >> line.channel) & 1) != 0;
    const PlayedProgram* played = (suggested ? survey.suggested : line.alone).ProgramOf(line.channel);
    if (played != nullptr) line.played = *played;
  }
  return survey;
}

std::optional<SongSurvey> SurveyOf(SurveyedSong& song, const std::uint8_t* data, std::size_t size,
                                   const std::atomic<bool>* stop) {
  std::optional<SongSurvey> survey;
  const CaughtFailure caught = CatchFailure([&] {
    if (song.Read(data, size)) survey = song.Survey(stop);
  });
  if (caught.failed) return std::nullopt;
  return survey;
}

std::optional<SongSurvey> SurveyOf(const std::uint8_t* data, std::size_t size) {
  std::optional<SongSurvey> survey;
  const CaughtFailure caught = CatchFailure([&] {
    SurveyedSong song;
    survey = SurveyOf(song, data, size);
  });
  if (caught.failed) return std::nullopt;
  return survey;
}

}  // namespace orvanex
