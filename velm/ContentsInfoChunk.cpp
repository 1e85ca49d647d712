/*
 * Turns a song information record into the contents chunk's option data and converts the chunk to
 * and from its payload bytes. BuildFromSongInfo and Read both fill the public fields, and
 * WritePayload serialises those fields instead of the stored payload, so later changes to them
 * reach the output.
 */
#include "velm/ContentsInfoChunk.h"

#include <string_view>

#include "songinfo/InfoField.h"
#include "songinfo/SongInfo.h"

namespace orvanex {

namespace {

// tag ":" text ","
void AppendField(ByteBuffer& out, const char* tag, std::string_view text) {
  // The tag goes out as exactly two bytes without its terminator: tag "ST" and text "Song" give
  // the 8 bytes "ST:Song,".
  out.Write(tag, 2);
  out.WriteByte(':');
  out.Write(text.data(), static_cast<std::int64_t>(text.size()));
  out.WriteByte(',');
}

// An empty text leaves out the whole field, tag included.
void AppendIfSet(ByteBuffer& out, InfoField field, std::string_view text) {
  if (!text.empty()) AppendField(out, TextOf(field).tag, text);
}

}  // namespace

void ContentsInfoChunk::BuildFromSongInfo(const SongInfo& info) {
  ByteBuffer text;
  const SongTextBlock& block = info.TextBlock();
  AppendIfSet(text, InfoField::Title, block.Title());
  AppendIfSet(text, InfoField::Composer, block.Composer());
  AppendIfSet(text, InfoField::Lyricist, block.Lyricist());
  AppendIfSet(text, InfoField::Arranger, block.Arranger());
  AppendIfSet(text, InfoField::Artist, block.Artist());
  AppendIfSet(text, InfoField::Vendor, info.Vendor());
  AppendIfSet(text, InfoField::Carrier, info.Carrier());
  AppendIfSet(text, InfoField::Category, info.Category());
  AppendIfSet(text, InfoField::Copyright, info.Copyright());
  AppendIfSet(text, InfoField::CreatedDate, info.CreatedDate());
  AppendIfSet(text, InfoField::UpdatedDate, info.UpdatedDate());
  // A1 is never written; A0 and A2 always, with the stamp while empty.
  for (std::size_t aux : {std::size_t{0}, std::size_t{2}}) {
    const std::string& value = info.AuxText(aux);
    // These two fields must stay last, with six-character texts: 2 * (3 + 6 + 1) = 20 bytes.
    // LocateVelmParts finds the check characters by counting back from the end of the chunk.
    AppendField(text, kAuxTags[aux], value.empty() ? std::string_view(ConverterStamp) : std::string_view(value));
  }
  // OptionData takes over the block, and the detach keeps the local buffer from freeing it as
  // well. CopyCount is not part of the record and keeps its value.
  OptionData.Attach(text.Data(), text.Size());
  text.Detach();
  ContentsClass = info.ContentsClass();
  ContentsType = info.ContentsType();
  ContentsCode = info.ContentsCode();
  CopyStatus = info.CopyStatus();
}

void ContentsInfoChunk::Read(ByteBuffer& in) {
  Chunk::Read(in);
  ByteBuffer view;
  // The view only reads the block, which stays the chunk's payload.
  view.Wrap(payload, static_cast<std::int32_t>(payloadSize), false);
  ContentsClass = view.ReadByte();
  ContentsType = view.ReadByte();
  ContentsCode = view.ReadByte();
  CopyStatus = view.ReadByte();
  CopyCount = view.ReadByte();
  // New option bytes go after whatever OptionData already holds, so reading into a used object
  // does not replace the earlier ones.
  OptionData.Seek(SeekOrigin::kEnd, 0);
  OptionData.Write(view.Current(), view.Size() - view.Position());
}

void ContentsInfoChunk::WritePayload(ByteBuffer& out) const {
  out.WriteByte(ContentsClass);
  out.WriteByte(ContentsType);
  out.WriteByte(ContentsCode);
  out.WriteByte(CopyStatus);
  out.WriteByte(CopyCount);
  if (OptionData.Size() > 0) out.Write(OptionData.Data(), OptionData.Size());
}

}  // namespace orvanex
