/*
 * Assembles the complete file from the contents information and the tracks, and owns the track
 * objects behind the list's pointers.
 */
#include "velm/FileChunk.h"

#include "songinfo/SongInfo.h"
#include "velm/Crc16.h"

namespace orvanex {

FileChunk::~FileChunk() {
  TypedListIterator<ScoreTrackChunk> it(tracks);
  ScoreTrackChunk* track = nullptr;
  while (it.Next(&track)) delete track;
}

void FileChunk::SetSongInfo(const SongInfo& info) { contentsInfo.BuildFromSongInfo(info); }

void FileChunk::AddTrack(std::unique_ptr<ScoreTrackChunk> track) {
  TypedListIterator<ScoreTrackChunk> it(tracks);
  ScoreTrackChunk* old = nullptr;
  while (it.Next(&old)) {
    if (old->Id() == track->Id()) break;
    // Cleared on each mismatch, so that old is non-null after the loop only when a track with the
    // same identifier was found.
    old = nullptr;
  }
  if (old != nullptr) {
    tracks.RemoveRef(old);
    delete old;
  }
  tracks.AppendRef(track.get());
  // Released only after the append, so the track is still freed if appending throws.
  track.release();
}

void FileChunk::WriteFile(ByteBuffer& out) const {
  const std::int32_t start = out.Position();
  out.WriteUInt32(id);
  out.WriteUInt32(0);  // size placeholder
  contentsInfo.Write(out);
  TypedListIterator<ScoreTrackChunk> it(tracks);
  ScoreTrackChunk* track = nullptr;
  while (it.Next(&track)) track->Write(out);
  const std::int32_t children = out.Position() - start - 8;
  out.Seek(SeekOrigin::kBegin, start + 4);
  out.WriteUInt32(static_cast<std::uint32_t>(children) + 2);  // counts the checksum
  // The checksum covers the size field, so it must follow the patch. With 100 bytes of children, N
  // is 102, the checksum covers 108 bytes and the file is 110 bytes long.
  const std::uint16_t crc = Crc16(static_cast<std::size_t>(children) + 8, out.Data() + start);
  out.Seek(SeekOrigin::kCurrent, children);
  out.WriteUInt16(crc);
}

}  // namespace orvanex
