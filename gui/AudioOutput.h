#pragma once

#include <cstdint>
#include <memory>

namespace orvanex {

class SmfSynth;

// Where the Preview window's sound goes: the system's audio device through
// Qt Multimedia, or a fake in the tests. The output pulls the samples from
// the synthesiser as the device needs them, so that what has been played
// (the playhead) is what the device reports, not what was synthesised.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // An audio device exists.
  [[nodiscard]] virtual bool Available() const = 0;
  // Starts playing the synthesiser's samples (44.1 kHz, 16-bit stereo);
  // false when the device cannot start. The synthesiser outlives Stop.
  virtual bool Start(SmfSynth& synth) = 0;
  virtual void Stop() = 0;
  // Milliseconds played since Start.
  [[nodiscard]] virtual std::uint64_t PlayedMs() const = 0;
  // The synthesiser has run out and the device has played everything.
  [[nodiscard]] virtual bool Finished() const = 0;
};

// The default output device of the system (Qt Multimedia).
[[nodiscard]] std::unique_ptr<AudioOutput> SystemAudioOutput();

}  // namespace orvanex
