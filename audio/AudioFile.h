#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "audio/SmfSynth.h"

namespace orvanex {

// The audio files `render` writes, by the extension of the output path
// (any letter case): all 44.1 kHz stereo, 16-bit where the format has a
// sample size.
struct AudioKind {
  std::string_view extension;  // ".wav"
  int format;                  // libsndfile's major and sub format
  std::string_view name;
  // Bytes of the file per second of sound, at most (WAV and FLAC: the raw
  // samples, which FLAC does not pass in practice; Ogg Vorbis: an eighth):
  // what the free-space check before a render counts on.
  std::uint32_t bytesPerSecond;
};

// The longest sound a render writes: six hours, which keeps a WAV file
// (176,400 bytes a second) under its 4 GiB limit with the longest tail.
inline constexpr std::uint64_t kMaxSoundMs = 6ull * 60 * 60 * 1000;
// A WAV file's sizes are 32-bit: its data must stay below this.
inline constexpr std::uint64_t kMaxWavBytes = 0xFFFFFFFFull - 1024;

// The kind for a path, or null when its extension is not an audio one.
[[nodiscard]] const AudioKind* AudioKindOf(std::string_view path);

// Where the encoded bytes go: written in order, with seeks back for the
// header a format patches at the end (the streaming safe save has this
// shape). Write returns false with the reason.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual bool Write(const void* data, std::size_t size, std::string* reason) = 0;
  virtual void Seek(std::uint64_t position) = 0;
  [[nodiscard]] virtual std::uint64_t Position() const = 0;
  [[nodiscard]] virtual std::uint64_t Size() const = 0;
};

// Synthesises the whole song block by block (4096 frames) and encodes each
// block into the sink as it comes, so memory stays bounded however long the
// song. False with the reason when encoding or a write fails, or a WAV
// file would pass kMaxWavBytes (never written with wrapped sizes).
[[nodiscard]] bool RenderAudio(SmfSynth& synth, const AudioKind& kind, AudioSink& sink, std::string* reason);

}  // namespace orvanex
