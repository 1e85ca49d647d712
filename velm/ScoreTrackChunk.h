#pragma once

#include <cstdint>
#include <memory>

#include "base/ChunkId.h"
#include "velm/Chunk.h"
#include "velm/TimeBase.h"

namespace orvanex {

// "MTR" and the track number byte. Payload: formatType, sequenceType,
// durationTimeBase, gateTimeBase (one byte each), channelStatus (uint16),
// then the sub-chunks "Mtsu", "MspI" (when present) and "Mtsq", always in
// that order whatever the order they were attached in.
class ScoreTrackChunk : public Chunk {
 public:
  ScoreTrackChunk(std::uint8_t trackNumber, std::uint8_t formatType, std::uint8_t sequenceType,
                  std::uint8_t durationTimeBase, std::uint8_t gateTimeBase, std::uint16_t channelStatus);
  // Reads a whole track from the cursor and parses its header. With format
  // type 0, "Mtsu", "MspI" and "Mtsq" sub-chunks are kept as raw bytes (a
  // later one replaces an earlier one of its kind) and any other is dropped;
  // with another format type every sub-chunk is dropped. A sub-chunk running
  // past the payload throws -48. Written again, the track gives the bytes
  // it was read from.
  explicit ScoreTrackChunk(ByteBuffer& in);
  ~ScoreTrackChunk() override = default;

  // Each deletes the sub-chunk it replaces and takes the new one (which may
  // be null). Setup data is an "Mtsu" chunk, seek and phrase information an
  // "MspI" chunk, sequence data an "Mtsq" chunk.
  void SetSetupData(std::unique_ptr<Chunk> chunk) { setupData = std::move(chunk); }
  void SetSeekPhraseInfo(std::unique_ptr<Chunk> chunk) { seekPhraseInfo = std::move(chunk); }
  void SetSequenceData(std::unique_ptr<Chunk> chunk) { sequenceData = std::move(chunk); }

  void WritePayload(ByteBuffer& out) const override;

  [[nodiscard]] std::uint8_t TrackNumber() const { return static_cast<std::uint8_t>(id & 0xFF); }
  [[nodiscard]] const Chunk* SetupData() const { return setupData.get(); }
  [[nodiscard]] const Chunk* SeekPhraseInfo() const { return seekPhraseInfo.get(); }
  [[nodiscard]] const Chunk* SequenceData() const { return sequenceData.get(); }

  std::uint8_t formatType = 0;
  std::uint8_t sequenceType = 0;
  std::uint8_t durationTimeBase = 2;
  std::uint8_t gateTimeBase = 2;
  std::uint16_t channelStatus = 0;

 private:
  std::unique_ptr<Chunk> seekPhraseInfo;
  std::unique_ptr<Chunk> setupData;
  std::unique_ptr<Chunk> sequenceData;
};

}  // namespace orvanex
