#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ByteBuffer.h"
#include "base/Cp932Flaws.h"

namespace orvanex {

// Where the log's advice to arrange a song points the user: the command
// line's options or the desktop's check box.
enum class ArrangeAdvice { kDesktop, kCommandLine };

// The MIDI channels of the song the last conversion read, for the log.
struct ChannelUse {
  std::uint16_t withNotes = 0;                   // bit n: MIDI channel n holds at least one note-on
  std::uint16_t chosen = 0;                      // bit n: MIDI channel n reaches the VELM file
  std::int8_t midiOfVelm[4] = {-1, -1, -1, -1};  // the MIDI channel each VELM channel 0 to 3 carries
  bool drumsLeftOut = false;                     // the arrangement left out channel 10 (no drums voice asked for)
};

// How the last conversion keeps the song's own speed: when the chosen
// channels' last note ends, on the song's clock (every Set Tempo) and as the
// VELM file plays it.
struct SongSpeed {
  bool measured = false;  // false: no note of the chosen channels, or the converter does not tell
  double songEndSeconds = 0;
  double velmEndSeconds = 0;
};

// A song text that the last conversion took from the MIDI file and wrote
// into the VELM file, where the converter mended it or found bytes that are
// not plain CP932.
struct SongTextNote {
  std::string label;             // the text's label, as the Information dialog names it ("Title")
  std::string text;              // its bytes as written (unescaped), after mending
  int droppedLeadByte = -1;      // the lone lead byte dropped from its end; -1: none
  std::vector<Cp932Flaw> flaws;  // in `text`
};

// A program change of a chosen channel that the voice slots cannot keep:
// the channel goes on playing the program it had.
struct ProgramDrop {
  int channel = 0;         // MIDI channel 0 to 15
  std::uint32_t ms = 0;    // its time, as the VELM file plays it
  std::uint8_t asked = 0;  // the program the change asks for
  std::string askedVoice;  // and its voice
  std::uint8_t plays = 0;  // the program the channel goes on playing
  std::string playsVoice;
};

// What the conversion job needs from the converter object. The converter
// lives as long as the main view and serves every job.
class ConverterContract {
 public:
  virtual ~ConverterContract() = default;

  // Stores the input path (the Information dialog shows it in its title).
  virtual void SetSourceName(const std::string& path) = 0;

  // Refills the song information from DefaultSongInfo and runs the whole
  // conversion of the SMF in `in` into `out`. 0: `out` holds a complete VELM
  // file. Nonzero (1 cancelled, -100 not ready or no events): nothing was
  // generated. Failures are thrown (int codes); the job catches them all.
  virtual int ConvertSmf(ByteBuffer& in, ByteBuffer& out) = 0;

  // Why the last ConvertSmf threw or gave nothing, when the converter knows
  // (the reader's first problem and its byte offset); empty when it does
  // not, and the job then names the thrown code.
  [[nodiscard]] virtual std::string FailureReason() const { return {}; }

  // The channels of the last ConvertSmf that built a file; a converter that
  // does not tell leaves them empty, and the job then adds no line about them.
  [[nodiscard]] virtual ChannelUse LastChannelUse() const { return {}; }

  // The speed of the last ConvertSmf that built a file; not measured from a
  // converter that does not tell.
  [[nodiscard]] virtual SongSpeed LastSongSpeed() const { return {}; }
  // The song texts of the last ConvertSmf that built a file that came from
  // the MIDI file and were mended or are not plain CP932 (texts the user
  // replaced are not among them); empty for a converter that does not tell.
  [[nodiscard]] virtual std::vector<SongTextNote> LastSongTextNotes() const { return {}; }

  // The program changes of the last ConvertSmf that built a file that the
  // voice slots could not keep, in channel order, then time order; empty
  // for a converter that does not tell.
  [[nodiscard]] virtual std::vector<ProgramDrop> LastProgramDrops() const { return {}; }
};

}  // namespace orvanex
