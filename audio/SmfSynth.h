#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvanex {

// A Standard MIDI File held in memory, played by FluidSynth's MIDI player
// and synthesised offline at 44.1 kHz stereo: no audio device is opened,
// the caller pulls the samples block by block. After the song's last event
// the synthesis goes on until every voice has sounded out (the release tail
// of the last notes) or the output has been silent for a quarter second,
// at most kMaxTailSeconds.
class SmfSynth {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kMaxTailSeconds = 10;

  // Null with the reason when the synthesiser cannot start or the sound
  // font cannot be loaded (FluidSynth's own words where it gives them).
  [[nodiscard]] static std::unique_ptr<SmfSynth> Open(const std::vector<std::uint8_t>& smf,
                                                      const std::string& soundFont, std::string* reason);
  // The synthesiser with its sound font loaded and no song yet (loading a
  // large font takes a second or more: the player does it ahead, once);
  // Restart gives it the song. Until then Render gives nothing.
  [[nodiscard]] static std::unique_ptr<SmfSynth> OpenFont(const std::string& soundFont, std::string* reason);
  // Plays `smf` from its start on the same synthesiser and sound font: every
  // sound of the last song is cut off and the controllers reset. False with
  // the reason when FluidSynth cannot play it.
  bool Restart(const std::vector<std::uint8_t>& smf, std::string* reason);
  ~SmfSynth();
  SmfSynth(const SmfSynth&) = delete;
  SmfSynth& operator=(const SmfSynth&) = delete;

  // Writes up to `frames` interleaved 16-bit stereo frames; returns how many
  // (fewer only at the end, 0 once the song and its tail are over).
  std::size_t Render(std::int16_t* out, std::size_t frames);

  // Output gain, 0 (silent) to 1 (FluidSynth's default 0.2 at 1 is too
  // quiet for four channels; 1 maps to 0.6).
  void SetVolume(double volume);

  // Frames rendered so far.
  [[nodiscard]] std::uint64_t Frames() const { return frames_; }

 private:
  struct Parts;
  explicit SmfSynth(std::unique_ptr<Parts> parts);

  std::unique_ptr<Parts> parts_;
  std::uint64_t frames_ = 0;
  std::uint64_t tailFrames_ = 0;
  std::uint64_t silentFrames_ = 0;  // of the tail, in a row
  bool ended_ = false;
};

}  // namespace orvanex
