#include "roll/RollConversion.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "job/ConversionAttempt.h"
#include "midi/EventOwnership.h"
#include "midi/SmfReader.h"
#include "pipeline/FixedMaskConverter.h"
#include "velm/TempoRate.h"
#include "velm/TimeMath.h"

namespace orvanex {

namespace {

// The input as the job holds it: a block of its own with a zero byte after
// the last input byte.
bool AttachCopy(ByteBuffer& buffer, const std::uint8_t* data, std::size_t size) {
  if (size > INT32_MAX - 1) return false;
  auto* block = static_cast<std::uint8_t*>(std::malloc(size + 1));
  if (block == nullptr) return false;
  if (size > 0) std::memcpy(block, data, size);
  block[size] = 0;
  buffer.Attach(block, static_cast<std::int32_t>(size));
  return true;
}

// The MIDI notes (note-ons with their note-offs) of channels outside the
// mask, timed through the same clock as the VELM notes: the rate byte of
// the first tempo, the division and the time base.
std::vector<RollNote> ContextNotes(const ByteBuffer& input, std::uint16_t channelMask, std::uint16_t timeBaseMs) {
  std::vector<RollNote> notes;
  EventList events;
  const EventListOwner owner(events);
  std::uint16_t division = 0;
  std::uint32_t tempo = 120;
  SongInfo info;
  ReadSmf(input, division, tempo, events, info);
  const TimeScale clock = TimeScale::For(TempoRate(static_cast<std::uint16_t>(tempo)), division, timeBaseMs);
  auto ms = [&](std::uint32_t tick) {
    const std::int64_t t = clock.Scaled(tick) * timeBaseMs;
    return static_cast<std::uint32_t>(t < 0 ? 0 : t > UINT32_MAX ? UINT32_MAX : t);
  };
  for (std::int32_t i = 0; i < events.Count(); ++i) {
    const MidiEvent& e = *events.At(i);
    if (e.Kind() != Ordinary || e.ByteCount() < 3 || (e.ByteAt(0) & 0xF0) != 0x90 || e.ByteAt(2) == 0) continue;
    const int channel = e.ByteAt(0) & 0x0F;
    if ((channelMask >> channel) & 1) continue;
    RollNote note;
    note.startMs = ms(e.StartTick());
    const std::uint32_t end = ms(e.EndTick());
    note.lengthMs = end > note.startMs ? end - note.startMs : 0;
    note.key = static_cast<std::uint8_t>(e.ByteAt(1) & 0x7F);
    note.channel = static_cast<std::uint8_t>(channel);
    note.volume = e.ByteAt(2);
    notes.push_back(note);
  }
  return notes;
}

}  // namespace

RollConversion ConvertForRoll(const std::uint8_t* data, std::size_t size, std::uint16_t channelMask) {
  // The Information dialog answered as OK answers it when nothing is touched
  // but the channel boxes.
  return ConvertForRoll(data, size, ChoiceOfChannels(channelMask));
}

RollConversion ConvertForRoll(const std::uint8_t* data, std::size_t size, const ConversionChoice& choice) {
  RollConversion conversion;
  const std::uint16_t channelMask = choice.channelMask;
  FixedMaskConverter converter(choice);
  ByteBuffer input;
  if (!AttachCopy(input, data, size)) {
    conversion.problem = "not enough memory to convert the MIDI file";
    conversion.reason = ThrownCodeText(Code(ConversionFailure::kNoMemory));
    return conversion;
  }
  ByteBuffer output;
  const ConversionAttempt attempt = AttemptConversion(converter, input, output);
  conversion.reason = attempt.reason;
  if (attempt.thrown.failed) {
    const std::optional<int> code = attempt.thrown.code;
    conversion.problem = !code        ? "the MIDI file cannot be converted"
                         : *code == 0 ? "the MIDI file cannot be read"
                                      : "the MIDI file cannot be converted (code " + std::to_string(*code) + ")";
    return conversion;
  }
  if (attempt.result != 0) {
    conversion.problem = "the MIDI file holds no events to convert";
    return conversion;
  }
  conversion.velm.assign(output.Data(), output.Data() + output.Size());
  conversion.use = converter.LastChannelUse();
  // Read once already; only memory can fail here, and the context is extra.
  input.Rewind();
  if (CatchFailure([&] { conversion.context = ContextNotes(input, channelMask, converter.TimeBaseMs()); }).failed)
    conversion.context.clear();
  return conversion;
}

}  // namespace orvanex
