#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvanex {

// A look-ahead peak limiter for interleaved stereo samples (full scale 1.0):
// no sample it puts out lies above `ceiling` in magnitude, and below the
// ceiling the sound passes unchanged, only delayed by Delay() frames.
//
// The gain for each frame is the smallest gain any frame of the next
// kLookahead frames needs (ceiling / peak), averaged over the last
// kLookahead frames: the average of values that each already respect the
// frame's own need respects it too, and it bends the gain down over 5 ms
// instead of in one step (a click). It comes back up with a release of
// kReleaseSeconds.
class PeakLimiter {
 public:
  static constexpr std::size_t kLookahead = 221;  // 5 ms at 44.1 kHz
  static constexpr double kReleaseSeconds = 0.08;

  PeakLimiter(double ceiling, int sampleRate);

  // Limits `frames` frames in place; each frame put out is the one that
  // came in Delay() frames before it (silence at first).
  void Process(float* samples, std::size_t frames);

  [[nodiscard]] static constexpr std::size_t Delay() { return kLookahead - 1; }
  // The smallest gain applied so far (1: nothing was limited).
  [[nodiscard]] double SmallestGain() const { return smallestGain_; }

 private:
  double ceiling_;
  double release_;  // the share of the way back to 1 each frame
  std::uint64_t frame_ = 0;
  // The frames still to put out, Delay() of them (a ring).
  std::vector<float> delayed_;
  // Sliding minimum of the needed gains over kLookahead frames: a ring of
  // (frame, gain) with rising gains.
  struct Need {
    std::uint64_t frame;
    double gain;
  };
  std::vector<Need> needs_;
  std::size_t needsFirst_ = 0, needsCount_ = 0;
  // The last kLookahead minimums and their sum, for the average.
  std::vector<double> minimums_;
  double minimumSum_ = 0;
  double gain_ = 1;
  double smallestGain_ = 1;
};

}  // namespace orvanex
