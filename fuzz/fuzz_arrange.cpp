// The arrangement (arrange/Arrangement.h) of a mutated song, then the whole
// conversion of the arranged file with channels 1 to 4 and its checks, as
// fuzz_smf_conversion runs them (the sequence data capped at 16 KiB).
//
// Input: two bytes of source channels (big-endian; bit n: MIDI channel n),
// then the SMF, so that fuzz_smf_conversion's seeds serve. What must hold:
//   - the arrangement refuses only what the reader refuses, and then says why;
//   - the arranged file is one the reader reads with its own rules (a
//     division of 24 or more, ticks within range), with one Set Tempo, four
//     voices at most, each of them one note at a time, from the channels
//     asked for only, and every program change in it one the converter
//     keeps;
//   - arranged without the other channels' notes (as the conversion
//     arranges), the file and the song's length are the same;
//   - its conversion and QB-1 check hold what fuzz_smf_conversion asks.
#include "SmfConversionHarness.h"
#include "arrange/Arrangement.h"
#include "midi/EventList.h"
#include "midi/EventOwnership.h"
#include "pipeline/PrepareEvents.h"
#include "songinfo/SongInfo.h"
#include "velm/VoiceTableData.h"

namespace {

constexpr std::int32_t kFuzzSequenceCeiling = 16 * 1024;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return orvanex::fuzz::InitializeSmfConversion(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvanex;
  if (size < 2 || size - 2 > 0x7FFFFFFF) return 0;
  const auto sources = static_cast<std::uint16_t>((data[0] << 8) | data[1]);
  Arrangement arrangement;
  SmfProblem problem;
  bool arranged = false;
  try {
    arranged = ArrangeSmf(data + 2, size - 2, sources, arrangement, &problem);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (!arranged) {
    fuzz::Expect(!problem.text.empty(), "a refused song without a reason");
    return 0;
  }
  for (const ArrangedVoice& voice : arrangement.voices)
    fuzz::Expect((voice.sources & ~sources) == 0, "a voice of a channel not asked for");
  {
    Arrangement asked;
    try {
      fuzz::Expect(ArrangeSmf(data + 2, size - 2, sources, asked, nullptr, false),
                   "refused without the other channels only");
    } catch (const std::bad_alloc&) {
      return 0;
    }
    fuzz::Expect(asked.smf == arrangement.smf && asked.songSeconds == arrangement.songSeconds &&
                     asked.withNotes == arrangement.withNotes,
                 "another arranged file without the other channels");
  }

  {
    EventList events;
    const EventListOwner owner(events);
    SongInfo info;
    std::uint16_t division = 0;
    std::uint32_t tempo = 0;
    ByteBuffer input;
    input.Wrap(arrangement.smf.data(), static_cast<std::int32_t>(arrangement.smf.size()), false);
    try {
      ReadSmf(input, division, tempo, events, info);
    } catch (int) {
      fuzz::Expect(false, "the reader refuses an arranged file");
    }
    fuzz::Expect(division == arrangement.timing.division, "the arranged division is not the file's");
    int setTempos = 0;
    std::uint32_t lastEnd[16] = {};
    for (std::int32_t i = 0; i < events.Count(); ++i) {
      const MidiEvent& e = *events.At(i);
      if (e.ByteAt(0) == 0xFF && e.ByteAt(1) == 0x51) ++setTempos;
      if (e.ByteAt(0) >= 0x80 && e.ByteAt(0) <= 0xEF)
        fuzz::Expect((e.ByteAt(0) & 0x0F) < kArrangedVoices, "an event on a MIDI channel past the voices");
      // Every voice plays one note at a time: a note ends where the voice's
      // next one starts, or before.
      if ((e.ByteAt(0) & 0xF0) == 0x90) {
        const int v = e.ByteAt(0) & 0x0F;
        fuzz::Expect(e.StartTick() >= lastEnd[v], "a voice sounds two notes at once");
        lastEnd[v] = e.EndTick();
      }
    }
    fuzz::Expect(setTempos == 1, "the arranged file has not one Set Tempo");
    // Every program change of the arranged file after its first note is
    // one the converter keeps (those before it give the voices' first
    // programs, which the converter takes for the file's header).
    std::int64_t firstNote = -1;
    for (std::int32_t i = 0; i < events.Count(); ++i)
      if ((events.At(i)->ByteAt(0) & 0xF0) == 0x90 && (firstNote < 0 || events.At(i)->StartTick() < firstNote))
        firstNote = events.At(i)->StartTick();
    const auto programChanges = [&events](std::int64_t after) {
      int changes = 0;
      for (std::int32_t i = 0; i < events.Count(); ++i)
        changes += (events.At(i)->ByteAt(0) & 0xF0) == 0xC0 && events.At(i)->StartTick() > after ? 1 : 0;
      return changes;
    };
    const int written = firstNote < 0 ? 0 : programChanges(firstNote);
    static const VoiceLibrary library = [] {
      std::vector<std::uint8_t> table(kVoiceTable, kVoiceTable + kVoiceTableSize);
      ByteBuffer view;
      view.Wrap(table.data(), static_cast<std::int32_t>(table.size()), false);
      VoiceLibrary loaded;
      LoadVoiceLibrary(loaded, view);
      return loaded;
    }();
    SetupRecord setup{};
    PrepareEvents(setup, events, library, library);
    fuzz::Expect(programChanges(-1) == written, "the converter drops a program change of the arranged file");
  }

  // The conversion of the arranged file, with channels 1 to 4: two mask
  // bytes, then the file.
  std::vector<std::uint8_t> input{0x00, 0x0F};
  input.insert(input.end(), arrangement.smf.begin(), arrangement.smf.end());
  return fuzz::RunSmfConversion(input.data(), input.size(), kFuzzSequenceCeiling);
}
