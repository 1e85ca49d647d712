/*
 * Splits a chunk's payload into five single-byte fields and the option bytes after them, and
 * writes them back in the same order.
 */
#include "songinfo/ContentsInfoChunk.h"

namespace orvanex {

void ContentsInfoChunk::Read(ByteBuffer& in) {
  // The base read has to come first, because the view below is laid over payload and payloadSize.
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
