// The file assembly of VelmConverter: one score track (setup data, seek and
// phrase information when there are marks, sequence data) in a file chunk
// with the contents information, signed with two check codes:
//   A2 = "R512" + CheckCharacters(Crc16 of every "MTR" chunk)
//   A0 = "R512" + CheckCharacters(Crc16 of the "CNTI" chunk, with the A2
//        characters in place and the two A0 characters as blanks)
// The file is written once with the stamps' blanks, the codes are computed
// from those bytes, and it is written again with them.

#include "pipeline/VelmConverter.h"

#include <memory>
#include <new>
#include <string>

#include "base/ErrorCodes.h"
#include "pipeline/PrepareEvents.h"
#include "velm/ContentsInfoChunk.h"
#include "velm/FileChunk.h"
#include "velm/FileVerifier.h"
#include "velm/ScoreTrackChunk.h"
#include "velm/SeekPhraseInfoChunk.h"
#include "velm/SequenceDataChunk.h"
#include "velm/SetupDataChunk.h"

namespace orvanex {

namespace {

// The main chunk objects: a failed allocation is a result (-108), not a
// throw; what their constructors throw passes through.
template <typename T, typename... Args>
std::unique_ptr<T> TryNew(Args&&... args) {
  return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

// Bytes of a file besides its sequence data: chunk headers, the setup data,
// the contents information and the seek and phrase entries of most songs.
constexpr std::int64_t kFileBytesBesideSequence = 1024;

}  // namespace

VelmConverter::VelmConverter() { SetTimeBaseMs(kTimeBaseMs); }
VelmConverter::~VelmConverter() = default;

void VelmConverter::PrepareEvents(SetupRecord& setup, EventList& events) {
  ::orvanex::PrepareEvents(setup, events, *VoiceLibraries()[0], *VoiceLibraries()[1], &PlayedPrograms());
}

int VelmConverter::BuildFile(ByteBuffer& out, const SetupRecord& setup, std::uint16_t tempo, std::uint16_t division,
                             EventList& events) {
  // The encoder reads the events through a const list and works on copies,
  // so the caller's list serves as it is.
  SeekPhraseMarks marks;
  auto sequence = TryNew<SequenceDataChunk>(tempo, division, TimeBaseMs(), setup, events, marks, sequenceCeiling_);
  if (!sequence) return Code(ConversionFailure::kNoMemory);

  const std::uint8_t timeBase = TimeBaseCode(TimeBaseMs());
  auto track =
      TryNew<ScoreTrackChunk>(std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}, timeBase, timeBase, std::uint16_t{0});
  if (!track) return Code(ConversionFailure::kNoMemory);
  auto setupData = TryNew<SetupDataChunk>(setup, tempo);
  if (!setupData) return Code(ConversionFailure::kNoMemory);
  track->SetSetupData(std::move(setupData));
  if (marks.HasMarks()) track->SetSeekPhraseInfo(MakeChunk<SeekPhraseInfoChunk>(marks));
  const std::uint32_t sequenceBytes = sequence->PayloadSize();
  track->SetSequenceData(std::move(sequence));

  // Whatever an earlier conversion left in A0 and A2, the first write
  // carries the stamps, so the codes (and the fixed positions of their
  // characters at the end of the contents payload) depend on this song only.
  SongInfo& info = SongInformation();
  info.SetAuxText(0, "");
  info.SetAuxText(2, "");

  FileChunk file;
  file.AddTrack(std::move(track));
  file.SetSongInfo(info);

  // Both writes of the file in one block each: the sequence data is most
  // of it, and the second write is the first one's size.
  ByteBuffer first;
  first.Reserve(std::int64_t{sequenceBytes} + kFileBytesBesideSequence);
  file.WriteFile(first);
  VelmLayout layout;
  if (!LocateVelmParts(first.Data(), static_cast<std::size_t>(first.Size()), layout))
    Throw(ConversionFailure::kReadPastEnd);

  const std::array<char, 2> a2 = CheckCharacters(TrackCrc(first.Data(), layout));
  first.Data()[layout.a2Check] = static_cast<std::uint8_t>(a2[0]);
  first.Data()[layout.a2Check + 1] = static_cast<std::uint8_t>(a2[1]);
  info.SetAuxText(2, CheckText(a2));
  const std::array<char, 2> a0 = CheckCharacters(ContentsCrc(first.Data(), layout));
  info.SetAuxText(0, CheckText(a0));

  file.SetSongInfo(info);
  out.Reserve(std::int64_t{out.Position()} + first.Size() + kFileBytesBesideSequence);
  file.WriteFile(out);
  return 0;
}

}  // namespace orvanex
