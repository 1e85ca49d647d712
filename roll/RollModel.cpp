/*
 * Builds the song model that the roll is laid out from, starting from VELM bytes or from MIDI
 * bytes, and words the note tooltips. The MIDI path converts in memory and hands the result to the
 * VELM path, then adds what only the MIDI input knows: context notes, source channels and the
 * reason for a failure. The VELM path decodes, walks the score once to fill notes and channels,
 * and lets the QB-1 check mark those notes last. Times are 32-bit milliseconds.
 */
#include "roll/RollModel.h"

#include <algorithm>
#include <cstdio>

#include "base/ClockTime.h"
#include "base/KeyName.h"
#include "base/Problem.h"
#include "job/ChannelLogLines.h"
#include "roll/RollConversion.h"
#include "roll/RollOutcomes.h"
#include "velm/TimeBase.h"
#include "velm/VelmDecoder.h"
#include "velm/VelmScore.h"
#include "velm/VoiceLibrary.h"
#include "velm/VoiceTableData.h"

namespace orvanex {

namespace {

// The name of a built-in voice. Both voice libraries are loaded from the
// one table, so the bank does not change the name.
std::string VoiceName(int program) {
  // Loaded once, on the first call, and shared by later ones. The const_cast is there because Wrap
  // takes a non-const pointer while the table is constant.
  static const VoiceLibrary library = [] {
    VoiceLibrary loaded;
    ByteBuffer table;
    table.Wrap(const_cast<std::uint8_t*>(kVoiceTable), static_cast<std::int32_t>(kVoiceTableSize), false);
    LoadVoiceLibrary(loaded, table);
    return loaded;
  }();
  return VoiceNameOf(FindVoice(library, library, 0, program));
}

// Milliseconds as seconds with three decimals: "12.345 s".
std::string Seconds(std::uint32_t ms) {
  // Integer arithmetic keeps the decimals exact: 12050 gives 12 and 50, and the zero padding makes
  // that "12.050 s".
  char text[32];
  std::snprintf(text, sizeof text, "%u.%03u s", ms / 1000, ms % 1000);
  return text;
}

}  // namespace

int RollModel::LeftOutCount() const {
  // Notes without an outcome are counted in noOutcome, so they do not appear in this sum.
  int count = 0;
  for (const RollChannel& c : channels) count += c.leftOut;
  return count;
}

RollModel RollFromVelm(const std::uint8_t* data, std::size_t size, std::string fileName) {
  RollModel model;
  model.fileName = std::move(fileName);
  const VelmReport report = DecodeVelm(data, size);
  for (const VelmProblem& p : report.problems) model.problems.push_back(ReasonOf(p));
  // If several ST fields are present, the last one wins.
  for (const ContentsField& f : report.contents.fields)
    if (f.tag == "ST") model.title = f.text;

  // Score track 0 is the one the QB-1 plays; the roll shows the same.
  const TrackInfo* track = report.ScoreTrack();
  // Title and problems are already set here, so a file without playable data still shows them. The
  // QB-1 check is not run for it, and qbResult keeps its default of 0.
  if (track == nullptr || track->events.empty()) return model;
  model.hasSequence = true;

  // The notes as the score reads them, in stream order: the one walk of the
  // sequence data that the export and the player make too.
  const VelmScore score = ReadVelmScore(report, *track);
  const auto unit = static_cast<std::uint64_t>(score.unitMs);
  // Products are formed in 64 bits and capped at UINT32_MAX, so an overlong time sticks at the
  // maximum instead of wrapping to a small one.
  auto ms = [](std::uint64_t t) { return static_cast<std::uint32_t>(std::min<std::uint64_t>(t, UINT32_MAX)); };
  model.lengthMs = ms(static_cast<std::uint64_t>(score.lastEventUnit) * unit);
  for (const VelmNote& v : score.velmNotes) {
    const std::uint32_t at = ms(static_cast<std::uint64_t>(v.startUnit) * unit);
    RollNote note;
    note.sequenceIndex = static_cast<std::uint32_t>(v.eventIndex);
    note.startMs = at;
    note.lengthMs = ms(static_cast<std::uint64_t>(v.gate) * unit);
    note.key = static_cast<std::uint8_t>(v.key);
    note.channel = static_cast<std::uint8_t>(v.channel);
    note.volume = static_cast<std::uint8_t>(v.volume);
    model.notes.push_back(note);
    // A note may ring past the last event. The length is cut to the room left above its start, so
    // the sum cannot wrap: a start of 4294967000 leaves room for 295.
    model.lengthMs = std::max(model.lengthMs, at + std::min(note.lengthMs, UINT32_MAX - at));
    RollChannel& channel = model.channels[static_cast<std::size_t>(v.channel)];
    // The first note in stream order fixes the bank, program and voice name; a later program
    // change on the channel does not alter them.
    if (!channel.used) {
      channel.used = true;
      channel.bank = v.bank;
      channel.program = v.program;
      channel.voiceName = VoiceName(v.program);
    }
  }
  // Must follow the loop: it looks up outcomes by each note's sequenceIndex and counts them into
  // the channels.
  ApplyQbOutcomes(model, data, size, score.sequenceOffset);
  return model;
}

RollModel RollFromSmf(const std::uint8_t* data, std::size_t size, std::uint16_t channelMask, std::string fileName,
                      std::vector<std::uint8_t>* velm) {
  RollConversion conversion = ConvertForRoll(data, size, channelMask);
  RollModel model;
  // An empty result means the conversion failed; the model then carries the problem and reason but
  // no VELM notes.
  if (conversion.velm.empty()) {
    model.fileName = std::move(fileName);
    model.problems.push_back(std::move(conversion.problem));
    model.failureReason = std::move(conversion.reason);
  } else {
    // This replaces the whole model, so everything specific to MIDI is set after it.
    model = RollFromVelm(conversion.velm.data(), conversion.velm.size(), std::move(fileName));
  }
  model.context = std::move(conversion.context);
  if (model.notes.empty() && !conversion.velm.empty())
    if (const auto warning = NoNotesWarning(conversion.use)) model.noNotesWarning = WarningWords(*warning);
  for (const RollNote& n : model.context) model.lengthMs = std::max(model.lengthMs, n.startMs + n.lengthMs);
  // The chosen channels, in channel order, became VELM channels 0, 1, ...
  int next = 0;
  // Set bits are paired with VELM channels from the lowest up: mask 0x0212 has bits 1, 4 and 9, so
  // channels 0, 1 and 2 get MIDI channels 1, 4 and 9. Set bits beyond the fourth are ignored.
  for (int m = 0; m < 16 && next < kRollChannels; ++m)
    if ((channelMask >> m) & 1) model.channels[static_cast<std::size_t>(next++)].midiChannel = m;
  // Moved out last, because the warning test above still needs to see whether the bytes are empty.
  if (velm != nullptr) *velm = std::move(conversion.velm);
  return model;
}

void AddContextNote(RollModel& model, double startMs, double endMs, std::uint8_t key, std::uint8_t channel,
                    std::uint8_t velocity) {
  RollNote note;
  // Adding 0.5 before the truncating cast rounds to the nearest millisecond: 12.6 becomes 13. A
  // negative start becomes 0.
  note.startMs = static_cast<std::uint32_t>(std::max(0.0, startMs) + 0.5);
  // An end before the start gives length 0.
  note.lengthMs = static_cast<std::uint32_t>(std::max(0.0, endMs - startMs) + 0.5);
  note.key = key;
  note.channel = channel;
  note.volume = velocity;
  model.context.push_back(note);
  model.lengthMs = std::max(model.lengthMs, note.startMs + note.lengthMs);
}

std::string NoteDescription(const RollModel& model, const RollNote& note) {
  std::string text = KeyName(note.key) + " (key " + std::to_string(note.key) + ")\n";
  text += "Channel " + std::to_string(note.channel + 1);
  // The remainder keeps the index inside the channel array. A value of -1 means no MIDI source,
  // and the part in brackets is then dropped.
  const int midi = model.channels[note.channel % kRollChannels].midiChannel;
  if (midi >= 0) text += " (MIDI channel " + std::to_string(midi + 1) + ")";
  text += "\nStart " + ClockTimeTenths(note.startMs) + ", length " + Seconds(note.lengthMs) + "\n";
  text += "Volume " + std::to_string(note.volume) + "\n";
  // Checked before `kept`, which defaults to true and would otherwise read as an outcome.
  if (model.qbResult < 0) return text + "QB-1: no outcome (it cannot convert the file)";
  text += note.kept ? std::string("QB-1: kept") : "QB-1: left out (" + std::string(note.reason) + ")";
  return text;
}

std::string ContextNoteDescription(const RollNote& note) {
  // For a context note the channel is the MIDI channel and `volume` holds the velocity, hence the
  // different labels.
  return KeyName(note.key) + " (key " + std::to_string(note.key) + ")\nMIDI channel " +
         std::to_string(note.channel + 1) + ", not chosen\nStart " + ClockTimeTenths(note.startMs) + ", length " +
         Seconds(note.lengthMs) + "\nVelocity " + std::to_string(note.volume);
}

}  // namespace orvanex
