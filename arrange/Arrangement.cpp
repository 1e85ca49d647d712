#include "arrange/Arrangement.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "arrange/ArrangedTempo.h"
#include "arrange/ProgramPlan.h"
#include "base/BigEndian.h"
#include "base/ByteBuffer.h"
#include "base/ClockTime.h"
#include "midi/EventList.h"
#include "midi/EventOwnership.h"
#include "midi/EventPool.h"
#include "midi/MidiEvent.h"
#include "midi/SmfMeta.h"
#include "midi/SmfWriter.h"
#include "midi/TempoMap.h"
#include "pipeline/ChannelDoubling.h"
#include "songinfo/SongInfo.h"
#include "velm/TimeMath.h"
#include "velm/VoiceTableData.h"

namespace orvanex {

namespace {

constexpr double kUnitMicros = 4000.0;          // the VELM file's 4 ms unit
constexpr std::int64_t kLastTick = 0x7FFFFFFF;  // the reader's tick range

// At one tick: note-offs, then controls and note-ons in the order written.
enum Rank : int { kNoteOff = 0, kInOrder = 1 };

std::uint32_t EndsOfTrack(const EventList& events) {
  std::uint32_t ends = 0;
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& e = *events.At(i);
    if (e.ByteCount() >= 2 && e.ByteAt(0) == 0xFF && e.ByteAt(1) == kMetaEndOfTrack) ++ends;
  }
  return ends;
}

// What the conductor track carries over: the copyright notice, the song
// texts ("Tvnq" text events) and the marks.
bool CarriedMeta(const MidiEvent& e) {
  if (e.ByteAt(0) != 0xFF || e.ByteCount() < 2) return false;
  if (e.Kind() != Ordinary) return true;  // start, stop and phrase marks
  const std::uint8_t type = e.ByteAt(1);
  if (type == 0x02) return true;
  if (type != 0x01) return false;
  const std::string_view bytes(reinterpret_cast<const char*>(e.Bytes()), e.ByteCount());
  // FF 01 len "Tvnq...": the length takes one byte or more.
  std::size_t at = 2;
  while (at < bytes.size() && (static_cast<std::uint8_t>(bytes[at]) & 0x80) != 0) ++at;
  return bytes.substr(at + 1, 4) == "Tvnq";
}

// What each channel has in force while the events are walked in order.
struct ChannelState {
  std::uint8_t program = 0;
  std::int16_t volume = -1;
  std::int16_t expression = -1;
  std::int16_t modulation = -1;
};

// A modulation event of a channel: its time on the song's clock and value.
struct Modulation {
  double micros;
  std::uint8_t value;
};

// The times of ticks that come mostly in order: the tempo segment of the
// last tick is tried first, its next one second (as TempoMap::Micros).
class TickClock {
 public:
  explicit TickClock(const TempoMap& map) : map_(map), segments_(map.Segments()) { Enter(0); }
  double Micros(std::uint32_t tick) {
    if (tick < from_ || tick >= until_) return Seek(tick);
    return micros_ + static_cast<double>(tick - from_) * perTick_;
  }

 private:
  void Enter(std::size_t at) {
    at_ = at;
    const TempoMap::Segment& s = segments_[at];
    from_ = s.tick;
    until_ = at + 1 < segments_.size() ? segments_[at + 1].tick : std::uint64_t{1} << 32;
    micros_ = s.micros;
    perTick_ = s.microsPerTick;
  }
  double Seek(std::uint32_t tick) {
    if (tick >= until_ && (at_ + 2 >= segments_.size() || segments_[at_ + 2].tick > tick)) {
      Enter(at_ + 1);
      return Micros(tick);
    }
    return map_.Micros(tick);
  }

  const TempoMap& map_;
  const std::vector<TempoMap::Segment>& segments_;
  std::size_t at_ = 0;
  std::uint64_t from_ = 0, until_ = 0;
  double micros_ = 0, perTick_ = 0;
};

// llround for times of the song (not negative, within the reader's tick
// range), without the library call.
std::int64_t RoundTicks(double ticks) {
  const auto whole = static_cast<std::int64_t>(ticks);
  return whole + (ticks - static_cast<double>(whole) >= 0.5 ? 1 : 0);
}

// The voice's first program and its octave fit (for the whole song, as the
// QB-1 takes a channel's first program for good): of the four programs its
// notes have most, the one whose voice allows the window that moves the
// fewest notes (a folded note counting double); of equals, the most played,
// then the lower number.
void ChooseProgram(std::vector<VoiceNote>& voice, ArrangedVoice& summary) {
  constexpr std::size_t kTried = 4;
  std::array<std::uint32_t, 128> count{};
  for (const VoiceNote& n : voice) ++count[n.note.program & 0x7F];
  std::vector<int> programs;
  for (int program = 0; program < 128; ++program)
    if (count[program] > 0) programs.push_back(program);
  std::stable_sort(programs.begin(), programs.end(), [&](int a, int b) { return count[a] > count[b]; });
  if (programs.size() > kTried) programs.resize(kTried);
  const OctaveFitPlan plan = PlanOctaveFit(voice);
  const WindowCosts& costs = plan.costs;
  long best = -1;
  for (const int program : programs) {
    const long cost = costs[CheapestWindow(costs, VoiceWindowFlags(static_cast<std::uint8_t>(program)))];
    // The programs come most played first: a later one wins only by cost.
    if (best < 0 || cost < best) {
      best = cost;
      summary.program = static_cast<std::uint8_t>(program);
    }
  }
  summary.fit = FitOctaves(voice, VoiceWindowFlags(summary.program), plan);
}

}  // namespace

bool ArrangeSmf(const std::uint8_t* data, std::size_t size, std::uint16_t sources, Arrangement& out,
                SmfProblem* problem, bool otherChannels) {
  out = {};
  out.sources = sources;
  struct TrimPool {
    ~TrimPool() { EventPool::Trim(); }
  } const trim;
  EventList events;
  const EventListOwner owner(events);
  SongInfo info;
  std::uint16_t division = 0;
  std::uint32_t tempo = 0;
  ByteBuffer input;
  input.Wrap(const_cast<std::uint8_t*>(data), static_cast<std::int32_t>(size), false);
  // Without the other channels' notes, only the channels asked for are
  // listed. The song's last tick is still every track's: its End of Track
  // (listed whatever the filter) comes after all its events and note ends.
  // A track that ends without one is read again with every channel.
  SmfChannelFilter filter;
  filter.keep = sources;
  bool filtered = !otherChannels && sources != 0;
  try {
    ReadSmf(input, division, tempo, events, info, problem, filtered ? &filter : nullptr, nullptr, true);
    if (filtered && EndsOfTrack(events) != ReadBigEndian16(data + 10)) {
      FilterEvents(events, [](const MidiEvent&) { return false; });
      filtered = false;
      ReadSmf(input, division, tempo, events, info, problem, nullptr, nullptr, true);
    }
  } catch (int) {
    return false;
  }
  out.division = division;
  if (filtered) out.withNotes = filter.withNotes;

  // A part that doubles another counts once.
  out.doublingChannels = DoublingChannels(events, sources, division);
  const TempoMap map(events, division);
  out.tempoChanges = static_cast<std::uint32_t>(map.Segments().size() - 1);
  std::array<ChannelState, 16> state;
  std::array<std::vector<Modulation>, 16> modulations;
  std::vector<SongNote> notes;
  std::uint32_t lastTick = 0;
  TickClock startClock(map), endClock(map);
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& e = *events.At(i);
    lastTick = std::max(lastTick, e.StartTick());
    const std::uint8_t* const b = e.Bytes();
    const std::uint8_t status = b[0];
    const int channel = status & 0x0F;
    if ((status & 0xF0) == 0xC0) state[channel].program = b[1] & 0x7F;
    if ((status & 0xF0) == 0xB0) {
      if (b[1] == 7) state[channel].volume = b[2];
      if (b[1] == 11) state[channel].expression = b[2];
      if (b[1] == 1) {
        state[channel].modulation = b[2];
        if (((sources >> channel) & 1) != 0) modulations[channel].push_back({startClock.Micros(e.StartTick()), b[2]});
      }
    }
    if ((status & 0xF0) != 0x90) continue;
    out.withNotes |= static_cast<std::uint16_t>(1u << channel);
    // A note the song never ends lasts to its last tick (fixed below).
    const std::uint32_t end = e.EndTick() >= e.StartTick() ? e.EndTick() : 0xFFFFFFFFu;
    if (end != 0xFFFFFFFFu) lastTick = std::max(lastTick, end);
    SongNote n;
    n.doubling = ((out.doublingChannels >> channel) & 1) != 0;
    n.start = startClock.Micros(e.StartTick());
    n.end = end == 0xFFFFFFFFu ? -1 : endClock.Micros(end);
    n.key = b[1];
    n.velocity = b[2];
    n.channel = static_cast<std::uint8_t>(channel);
    n.program = state[channel].program;
    n.volume = state[channel].volume;
    n.expression = state[channel].expression;
    n.modulation = state[channel].modulation;
    n.percussion = channel == kDrumChannel;
    if (((sources >> channel) & 1) != 0) notes.push_back(n);
    else if (otherChannels) out.untaken.push_back(n);
  }
  const double songEnd = map.Micros(lastTick);
  out.songSeconds = songEnd / 1e6;
  double firstNote = notes.empty() ? 0 : notes.front().start, lastNoteEnd = 0;
  for (SongNote& n : notes) {
    if (n.end < 0) n.end = songEnd;
    lastNoteEnd = std::max(lastNoteEnd, n.end);
  }
  for (SongNote& n : out.untaken)
    if (n.end < 0) n.end = songEnd;

  const std::uint8_t rate = ArrangedRate(map, firstNote, lastNoteEnd);
  // The finest clock the song's length allows (at least 4 m ticks a clock
  // for any song under the length ceiling): only its 24 divisions are
  // weighed, not every clock's.
  const auto lastUnit = static_cast<std::int64_t>(std::ceil(songEnd / kUnitMicros)) + 2;
  out.timing = ChooseExportTiming(rate, lastUnit, FinestExportClock(rate, lastUnit));
  const double clockMicros = 1000.0 * TimeScale::For(rate, 24, 4).msPerClock;
  VoiceSpread spread = SpreadVoices(notes, clockMicros);
  out.onsetGroups = spread.onsetGroups;
  out.songNotes = spread.distinctNotes;
  out.voiceLimit = spread.voiceLimit;
  out.doubled = spread.doubled;
  out.dropped = spread.dropped;
  out.untaken.insert(out.untaken.end(), spread.leftOut.begin(), spread.leftOut.end());

  const double tickMicros = kUnitMicros * static_cast<double>(out.timing.scale.unitsPerTick);
  // Even at the coarsest division, a song of thousands of hours (a gap of
  // years in a damaged file) passes the reader's tick range: refused, as
  // the converter would refuse the arranged file.
  if ((songEnd + clockMicros) / tickMicros >= static_cast<double>(kLastTick)) {
    if (problem != nullptr)
      *problem = SmfProblem(0, "the song lasts " + DurationText(static_cast<std::uint64_t>(songEnd / 1000)) +
                                   ", longer than an arranged file's ticks can hold");
    return false;
  }
  const auto tickAt = [&](double micros) { return std::min<std::int64_t>(RoundTicks(micros / tickMicros), kLastTick); };

  std::vector<SmfTrack> tracks(1);
  SmfTrack& conductor = tracks[0];
  const std::uint32_t t = out.timing.tempoMicros;
  conductor.Add(0, kNoteOff,
                {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(t >> 16), static_cast<std::uint8_t>(t >> 8),
                 static_cast<std::uint8_t>(t)});
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& e = *events.At(i);
    if (CarriedMeta(e)) conductor.Add(tickAt(map.Micros(e.StartTick())), kInOrder, e.Bytes(), e.ByteCount());
  }

  // Each voice's first program and window, then the program changes the
  // converter keeps: none at or before the file's first note, whose tick
  // the converter reads every voice's first program up to.
  std::array<std::uint8_t, kArrangedVoices> first{};
  double firstOnset = -1;
  for (int v = 0; v < kArrangedVoices; ++v) {
    std::vector<VoiceNote>& voice = spread.voices[static_cast<std::size_t>(v)];
    if (voice.empty()) continue;
    ChooseProgram(voice, out.voices[static_cast<std::size_t>(v)]);
    first[static_cast<std::size_t>(v)] = out.voices[static_cast<std::size_t>(v)].program;
    if (firstOnset < 0 || voice.front().note.start < firstOnset) firstOnset = voice.front().note.start;
  }
  const double changesFrom = static_cast<double>(tickAt(std::max(firstOnset, 0.0)) + 1) * tickMicros;
  const std::array<VoicePrograms, kArrangedVoices> programs = PlanPrograms(spread.voices, first, changesFrom);

  for (int v = 0; v < kArrangedVoices; ++v) {
    std::vector<VoiceNote>& voice = spread.voices[static_cast<std::size_t>(v)];
    if (voice.empty()) continue;
    ArrangedVoice& summary = out.voices[static_cast<std::size_t>(v)];
    const VoicePrograms& plan = programs[static_cast<std::size_t>(v)];
    summary.programChanges = plan.changes;
    summary.programsReplaced = plan.replaced;
    summary.notesReplaced = plan.Replaced();
    SmfTrack track;
    // A note-on and its note-off, and now and then a control or two.
    track.Reserve(4 * voice.size() + 1, 0);
    const auto channel = static_cast<std::uint8_t>(v);
    track.Add(0, kInOrder, {static_cast<std::uint8_t>(0xC0 | channel), summary.program});
    auto change = plan.changes.begin();
    int lastSource = -1;
    std::int16_t volume = -1, expression = -1, modulation = -1;
    for (std::size_t i = 0; i < voice.size(); ++i) {
      const VoiceNote& n = voice[i];
      const std::int64_t start = tickAt(n.note.start);
      const std::int64_t end = std::max(tickAt(n.note.end), start + 1);
      if (change != plan.changes.end() && change->note == i) {
        track.Add(start, kInOrder, {static_cast<std::uint8_t>(0xC0 | channel), change->program});
        ++change;
      }
      // The controls of the note's own channel, where they differ.
      if (n.note.channel != lastSource || n.note.volume != volume) {
        if (n.note.volume >= 0)
          track.Add(start, kInOrder,
                    {static_cast<std::uint8_t>(0xB0 | channel), 7, static_cast<std::uint8_t>(n.note.volume)});
        volume = n.note.volume;
      }
      if (n.note.channel != lastSource || n.note.expression != expression) {
        if (n.note.expression >= 0)
          track.Add(start, kInOrder,
                    {static_cast<std::uint8_t>(0xB0 | channel), 11, static_cast<std::uint8_t>(n.note.expression)});
        expression = n.note.expression;
      }
      if (n.note.channel != lastSource || n.note.modulation != modulation) {
        if (n.note.modulation >= 0 || modulation > 0)
          track.Add(start, kInOrder,
                    {static_cast<std::uint8_t>(0xB0 | channel), 1,
                     static_cast<std::uint8_t>(std::max<int>(n.note.modulation, 0))});
        modulation = n.note.modulation;
      }
      lastSource = n.note.channel;
      track.Add(start, kInOrder,
                {static_cast<std::uint8_t>(0x90 | channel), n.key, std::max<std::uint8_t>(n.note.velocity, 1)});
      // The modulation of the note's own channel while it sounds (the
      // converter re-triggers the note at each).
      const std::vector<Modulation>& own = modulations[n.note.channel];
      auto m = std::upper_bound(own.begin(), own.end(), n.note.start,
                                [](double at, const Modulation& x) { return at < x.micros; });
      for (; m != own.end() && m->micros < n.note.end; ++m) {
        track.Add(tickAt(m->micros), kInOrder, {static_cast<std::uint8_t>(0xB0 | channel), 1, m->value});
        modulation = m->value;
      }
      track.Add(end, kNoteOff, {static_cast<std::uint8_t>(0x80 | channel), n.key, 0x40});
      summary.sources |= static_cast<std::uint16_t>(1u << n.note.channel);
      ++summary.notes;
      if (n.cut) ++summary.cut;
    }
    tracks.push_back(std::move(track));
  }
  out.smf = WriteSmf(1, out.timing.division, tracks);
  return true;
}

}  // namespace orvanex
