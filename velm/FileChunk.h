#pragma once

#include <memory>

#include "midi/LinkedValueList.h"
#include "velm/Chunk.h"
#include "velm/ContentsInfoChunk.h"
#include "velm/ScoreTrackChunk.h"

namespace orvanex {

class SongInfo;

// "MMMD", the root of a VELM file:
//   0      4  "MMMD"
//   4      4  N = length of all children + 2
//   8      …  "CNTI" chunk, then the "MTR" chunks in list order
//   N + 6  2  Crc16 over bytes 0 to N + 5
// Owns its contents information and its tracks.
class FileChunk : public Chunk {
 public:
  FileChunk() : Chunk(kFileChunkId) {}
  ~FileChunk() override;

  // Rebuilds the contents information from the record; the last call wins.
  void SetSongInfo(const SongInfo& info);
  // Deletes a track of the same identifier, if any; appends the new one.
  void AddTrack(std::unique_ptr<ScoreTrackChunk> track);
  // Serialises the whole file at the cursor; size and checksum are taken
  // relative to where it starts, bytes before the cursor are left alone.
  // The file chunk is not changed, so it can be written again.
  void WriteFile(ByteBuffer& out) const;

  [[nodiscard]] const ContentsInfoChunk& ContentsInfo() const { return contentsInfo; }
  [[nodiscard]] ContentsInfoChunk& ContentsInfo() { return contentsInfo; }
  [[nodiscard]] const TypedList<ScoreTrackChunk>& Tracks() const { return tracks; }

 private:
  ContentsInfoChunk contentsInfo;
  TypedList<ScoreTrackChunk> tracks;
};

}  // namespace orvanex
