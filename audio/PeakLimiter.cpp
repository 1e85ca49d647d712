#include "audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace orvanex {

PeakLimiter::PeakLimiter(double ceiling, int sampleRate)
    // A hair under the ceiling, so that the rounding of the running average
    // and of the float samples cannot carry a sample over it.
    : ceiling_(ceiling * (1 - 1e-5)),
      release_(1.0 - std::exp(-1.0 / (kReleaseSeconds * sampleRate))),
      delayed_(2 * Delay(), 0.0f),
      needs_(kLookahead),
      minimums_(kLookahead, 1.0),
      minimumSum_(static_cast<double>(kLookahead)) {}

void PeakLimiter::Process(float* samples, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i, ++frame_) {
    float* in = samples + 2 * i;
    const double peak = std::max(std::fabs(in[0]), std::fabs(in[1]));
    const double need = peak > ceiling_ ? ceiling_ / peak : 1.0;

    // The minimum of the needs of this frame and the kLookahead - 1 before.
    if (needsCount_ > 0 && needs_[needsFirst_].frame + kLookahead <= frame_) {
      needsFirst_ = (needsFirst_ + 1) % kLookahead;
      --needsCount_;
    }
    while (needsCount_ > 0 && needs_[(needsFirst_ + needsCount_ - 1) % kLookahead].gain >= need) --needsCount_;
    needs_[(needsFirst_ + needsCount_) % kLookahead] = {frame_, need};
    ++needsCount_;
    const double minimum = needs_[needsFirst_].gain;

    // Their average over the last kLookahead frames: the gain for the frame
    // that came in Delay() frames ago, the one every minimum summed holds.
    const std::size_t slot = frame_ % kLookahead;
    minimumSum_ += minimum - minimums_[slot];
    minimums_[slot] = minimum;
    if (slot == 0) {  // summed afresh now and then, so that rounding cannot creep
      minimumSum_ = 0;
      for (double m : minimums_) minimumSum_ += m;
    }
    const double average = std::min(1.0, minimumSum_ / static_cast<double>(kLookahead));
    gain_ = std::min(average, gain_ + (1.0 - gain_) * release_);
    smallestGain_ = std::min(smallestGain_, gain_);

    // Put out the frame Delay() back, take this one in.
    float* out = delayed_.data() + 2 * (frame_ % Delay());
    const float left = out[0], right = out[1];
    out[0] = in[0];
    out[1] = in[1];
    in[0] = static_cast<float>(left * gain_);
    in[1] = static_cast<float>(right * gain_);
  }
}

}  // namespace orvanex
