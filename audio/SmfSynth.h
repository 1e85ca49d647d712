#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvanex {

class PeakLimiter;

// A Standard MIDI File held in memory, played by FluidSynth's MIDI player
// and synthesised offline at 44.1 kHz stereo: no audio device is opened,
// the caller pulls the samples block by block. After the song's last event
// the synthesis goes on until every voice has sounded out (the release tail
// of the last notes) or the output has been silent for a quarter second,
// at most kMaxTailSeconds.
//
// The level: FluidSynth's gain of kBaseGain, then the sound font's own
// correction (SoundFontGainDb, so that every General MIDI font sounds about
// as loud), the caller's gain in dB and the volume; then a peak limiter
// keeps every sample below kCeiling, however loud the song.
class SmfSynth {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kMaxTailSeconds = 10;
  // FluidSynth's default gain of 0.2 is too quiet for four channels.
  static constexpr double kBaseGain = 0.6;
  static constexpr double kCeiling = 0.891251;  // -1 dB of full scale

  // Null with the reason when the synthesiser cannot start, the sound font
  // cannot be loaded (FluidSynth's own words where it gives them) or the
  // song cannot be played (Restart); `badFont` is then set when the sound
  // font was the cause.
  [[nodiscard]] static std::unique_ptr<SmfSynth> Open(const std::vector<std::uint8_t>& smf,
                                                      const std::string& soundFont, std::string* reason,
                                                      bool* badFont = nullptr);
  // The synthesiser with its sound font loaded and no song yet (loading a
  // large font takes a second or more: the player does it ahead, once);
  // Restart gives it the song. Until then Render gives nothing. Only a
  // regular file is opened as a sound font (a FIFO would hang the load).
  [[nodiscard]] static std::unique_ptr<SmfSynth> OpenFont(const std::string& soundFont, std::string* reason,
                                                          bool* badFont = nullptr);
  // Plays `smf` from its start on the same synthesiser and sound font: every
  // sound of the last song is cut off and the controllers reset. False with
  // the reason when the MIDI data are not a file played whole (PlayableSmf:
  // FluidSynth's own reader would play a part and say nothing) or FluidSynth
  // cannot play it.
  bool Restart(const std::vector<std::uint8_t>& smf, std::string* reason);
  ~SmfSynth();
  SmfSynth(const SmfSynth&) = delete;
  SmfSynth& operator=(const SmfSynth&) = delete;

  // Writes up to `frames` interleaved 16-bit stereo frames; returns how many
  // (0 only once the song and its tail are over, or before a song).
  std::size_t Render(std::int16_t* out, std::size_t frames);

  // The caller's gain in dB (0 by default), on top of the sound font's
  // correction; FluidSynth takes gains up to 10 (+24 dB over kBaseGain).
  void SetGainDb(double db);
  // The volume, 0 (silent) to 1 (the default: the level above unchanged).
  void SetVolume(double volume);

  // The smallest gain the limiter has applied to this song so far (1: none).
  [[nodiscard]] double SmallestLimiterGain() const;
  // Ends the song at `ms` (the player stops there; the tail follows as
  // after the last event), for a song that goes on long after its notes
  // and for a capped synthesis. Restart clears it.
  void EndAt(std::uint64_t ms) { endFrame_ = ms * kSampleRate / 1000; }

  // Frames rendered so far.
  [[nodiscard]] std::uint64_t Frames() const { return frames_; }

 private:
  struct Parts;
  explicit SmfSynth(std::unique_ptr<Parts> parts);
  void ApplyGain();
  // Synthesises n frames into the block; at the end of the song's tail,
  // silence for the limiter to give back what it holds.
  void Synthesise(int n);

  std::unique_ptr<Parts> parts_;
  double fontGainDb_ = 0;
  double gainDb_ = 0;
  double volume_ = 1;
  bool playing_ = false;       // a song was given and its sound is not all out
  std::uint64_t dropped_ = 0;  // of the limiter's first frames (its delay)
  std::uint64_t flushed_ = 0;  // frames of silence given to the limiter after the end
  std::uint64_t frames_ = 0;
  std::uint64_t tailFrames_ = 0;
  std::uint64_t silentFrames_ = 0;  // of the tail, in a row
  std::uint64_t endFrame_ = UINT64_MAX;
  bool ended_ = false;
};

}  // namespace orvanex
