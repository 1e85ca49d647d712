#include "audio/PeakLimiter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace orvanex {
namespace {

constexpr int kRate = 44100;
constexpr double kCeiling = 0.891251;  // -1 dB of full scale

// A stereo sine of 440 Hz (the right channel at half the left's level), its
// amplitude per frame given by `level`.
template <typename Level>
std::vector<float> Sine(std::size_t frames, Level level) {
  std::vector<float> s(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double v = level(i) * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / kRate);
    s[2 * i] = static_cast<float>(v);
    s[2 * i + 1] = static_cast<float>(v / 2);
  }
  return s;
}

std::vector<float> Limited(std::vector<float> s, std::size_t block) {
  PeakLimiter limiter(kCeiling, kRate);
  for (std::size_t at = 0; at < s.size() / 2; at += block)
    limiter.Process(s.data() + 2 * at, std::min(block, s.size() / 2 - at));
  return s;
}

// Below the ceiling nothing changes but the delay: every frame comes out
// exactly Delay() frames later, silence before it.
TEST(PeakLimiterTest, BelowTheCeilingTheSoundOnlyComesLater) {
  const std::vector<float> in = Sine(kRate, [](std::size_t) { return 0.85; });
  const std::vector<float> out = Limited(in, 4096);
  const std::size_t d = PeakLimiter::Delay();
  for (std::size_t i = 0; i < 2 * d; ++i) ASSERT_EQ(out[i], 0.0f) << i;
  for (std::size_t i = 2 * d; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - 2 * d]) << i;
}

// A burst 12 dB over full scale between quiet parts: no sample put out
// passes the ceiling, the burst keeps most of its level (limited, not
// silenced), and a while after it the quiet part is back unchanged.
TEST(PeakLimiterTest, NoSampleExceedsTheCeilingAndTheGainComesBack) {
  const std::size_t burstFrom = kRate / 2, burstTo = kRate / 2 + kRate / 10;
  auto level = [&](std::size_t i) { return i >= burstFrom && i < burstTo ? 4.0 : 0.2; };
  const std::vector<float> in = Sine(2 * kRate, level);
  const std::vector<float> out = Limited(in, 4096);
  const std::size_t d = PeakLimiter::Delay();
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, kCeiling);
  EXPECT_GT(peak, 0.95 * kCeiling);
  for (std::size_t i = 2 * (d + kRate / 4); i < 2 * (burstFrom - PeakLimiter::kLookahead); ++i)
    ASSERT_EQ(out[i], in[i - 2 * d]) << "before the burst, frame " << i / 2;
  for (std::size_t i = 2 * (burstTo + d + kRate); i < out.size(); ++i)
    ASSERT_NEAR(out[i], in[i - 2 * d], 1e-3) << "a second after it, frame " << i / 2;
}

// A single sample far over the ceiling, and a square wave at twice full
// scale: steps the gain must meet in time.
TEST(PeakLimiterTest, StepsAndSpikesAreMetInTime) {
  struct Case {
    const char* name;
    double (*level)(std::size_t);
  };
  const Case cases[] = {
      {"one spike", [](std::size_t i) { return i == 10000 ? 50.0 : 0.1; }},
      {"a sudden step", [](std::size_t i) { return i < 20000 ? 0.0 : 2.0; }},
      {"square", [](std::size_t i) { return (i / 300) % 2 == 0 ? 2.0 : 0.05; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> out = Limited(Sine(kRate, c.level), 4096);
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_LE(std::fabs(out[i]), kCeiling) << i;
  }
}

// How the caller cuts the stream into blocks changes nothing.
TEST(PeakLimiterTest, BlockSizesGiveTheSameSound) {
  const std::vector<float> in = Sine(kRate, [](std::size_t i) { return 0.3 + 3.0 * ((i / 5000) % 2); });
  const std::vector<float> whole = Limited(in, in.size());
  for (std::size_t block : {1u, 37u, 220u, 221u, 4096u}) {
    SCOPED_TRACE(block);
    EXPECT_TRUE(Limited(in, block) == whole);
  }
}

}  // namespace
}  // namespace orvanex
