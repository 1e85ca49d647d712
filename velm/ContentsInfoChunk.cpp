#include "velm/ContentsInfoChunk.h"

#include <string_view>

#include "songinfo/SongInfo.h"

namespace orvanex {

namespace {

enum Tag : int { kST, kSW, kWW, kAW, kAN, kVN, kCN, kCA, kCR, kCD, kUD, kA0, kA1, kA2 };

// tag ":" text ","
void AppendField(ByteBuffer& out, int tag, std::string_view text) {
  out.Write(kInfoTagList + 2 * tag, 2);
  out.WriteByte(':');
  out.Write(text.data(), static_cast<std::int64_t>(text.size()));
  out.WriteByte(',');
}

void AppendIfSet(ByteBuffer& out, int tag, std::string_view text) {
  if (!text.empty()) AppendField(out, tag, text);
}

}  // namespace

void ContentsInfoChunk::BuildFromSongInfo(const SongInfo& info) {
  ByteBuffer text;
  const SongTextBlock& block = info.TextBlock();
  AppendIfSet(text, kST, block.Title());
  AppendIfSet(text, kSW, block.Composer());
  AppendIfSet(text, kWW, block.Lyricist());
  AppendIfSet(text, kAW, block.Arranger());
  AppendIfSet(text, kAN, block.Artist());
  AppendIfSet(text, kVN, info.Vendor());
  AppendIfSet(text, kCN, info.Carrier());
  AppendIfSet(text, kCA, info.Category());
  AppendIfSet(text, kCR, info.Copyright());
  AppendIfSet(text, kCD, info.CreatedDate());
  AppendIfSet(text, kUD, info.UpdatedDate());
  // A1 is never written; A0 and A2 always, with the stamp while empty.
  for (int tag : {kA0, kA2}) {
    const std::string& aux = info.AuxText(static_cast<std::size_t>(tag - kA0));
    AppendField(text, tag, aux.empty() ? std::string_view(ConverterStamp) : std::string_view(aux));
  }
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
  view.Wrap(payload, static_cast<std::int32_t>(payloadSize), false);
  ContentsClass = view.ReadByte();
  ContentsType = view.ReadByte();
  ContentsCode = view.ReadByte();
  CopyStatus = view.ReadByte();
  CopyCount = view.ReadByte();
  OptionData.Seek(2, 0);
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
