#include "audio/SmfSynth.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fluidsynth.h>
#include <glib.h>
#include <mutex>
#include <sys/stat.h>

#include "audio/PeakLimiter.h"
#include "audio/SoundFont.h"
#include "midi/PlayableSmf.h"

namespace orvanex {

namespace {

// FluidSynth reports through one process-wide log; its errors are kept for
// the caller's reason instead of going to standard error.
std::mutex logMutex;
std::string* logTarget = nullptr;

void KeepError(int, const char* message, void*) {
  if (logTarget != nullptr && message != nullptr) *logTarget = message;
}
void Drop(int, const char*, void*) {}

// FluidSynth's DLS loader (libinstpatch) complains through GLib when it
// tries a file that is no sound font; that goes into the reason too.
void KeepGlibMessage(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
  if (logTarget != nullptr && logTarget->empty() && message != nullptr) *logTarget = message;
}

class QuietLog {
 public:
  explicit QuietLog(std::string* target) : lock_(logMutex) {
    logTarget = target;
    fluid_set_log_function(FLUID_PANIC, KeepError, nullptr);
    fluid_set_log_function(FLUID_ERR, KeepError, nullptr);
    fluid_set_log_function(FLUID_WARN, Drop, nullptr);
    fluid_set_log_function(FLUID_INFO, Drop, nullptr);
    fluid_set_log_function(FLUID_DBG, Drop, nullptr);
    glibHandler_ = g_log_set_default_handler(KeepGlibMessage, nullptr);
  }
  ~QuietLog() {
    g_log_set_default_handler(glibHandler_, nullptr);
    logTarget = nullptr;
  }

 private:
  std::lock_guard<std::mutex> lock_;
  GLogFunc glibHandler_ = nullptr;
};

// Peak below which a block counts as silence once every voice has ended
// (the reverb's last echoes): -72 dB of full scale.
constexpr int kSilentPeak = 8;
// Silence this long ends the tail even while FluidSynth still counts voices
// (a release far below hearing): a quarter second holds several periods of
// the lowest note, so a zero crossing is not taken for the end.
constexpr std::uint64_t kSilentTailFrames = SmfSynth::kSampleRate / 4;
constexpr int kDrainBlock = 1024;

}  // namespace

struct SmfSynth::Parts {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  std::vector<std::uint8_t> smf;  // the player reads it from here
  std::vector<float> block;
  PeakLimiter limiter{SmfSynth::kCeiling, SmfSynth::kSampleRate};

  ~Parts() {
    if (player != nullptr) {
      fluid_player_stop(player);
      delete_fluid_player(player);
    }
    if (synth != nullptr) delete_fluid_synth(synth);
    if (settings != nullptr) delete_fluid_settings(settings);
  }
};

SmfSynth::SmfSynth(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
SmfSynth::~SmfSynth() = default;

std::unique_ptr<SmfSynth> SmfSynth::OpenFont(const std::string& soundFont, std::string* reason, bool* badFont) {
  if (badFont != nullptr) *badFont = false;
  struct stat info {};
  const bool found = ::stat(soundFont.c_str(), &info) == 0;
  if (!found || !S_ISREG(info.st_mode)) {
    *reason = "FluidSynth cannot load the sound font " + soundFont + ": " +
              (found ? std::string("not a regular file") : std::string(std::strerror(errno)));
    if (badFont != nullptr) *badFont = true;
    return nullptr;
  }
  std::string error;
  QuietLog quiet(&error);
  auto parts = std::make_unique<Parts>();
  parts->settings = new_fluid_settings();
  if (parts->settings == nullptr) {
    *reason = "FluidSynth cannot start";
    return nullptr;
  }
  fluid_settings_setnum(parts->settings, "synth.sample-rate", kSampleRate);
  // The player follows the samples synthesised, not the wall clock.
  fluid_settings_setstr(parts->settings, "player.timing-source", "sample");
  fluid_settings_setint(parts->settings, "synth.lock-memory", 0);
  parts->synth = new_fluid_synth(parts->settings);
  if (parts->synth == nullptr) {
    *reason = "FluidSynth cannot start" + (error.empty() ? std::string() : ": " + error);
    return nullptr;
  }
  if (fluid_synth_sfload(parts->synth, soundFont.c_str(), 1) == FLUID_FAILED) {
    *reason = "FluidSynth cannot load the sound font " + soundFont + (error.empty() ? std::string() : ": " + error);
    if (badFont != nullptr) *badFont = true;
    return nullptr;
  }
  auto synth = std::unique_ptr<SmfSynth>(new SmfSynth(std::move(parts)));
  synth->ended_ = true;  // no song yet
  synth->fontGainDb_ = SoundFontGainDb(soundFont);
  synth->ApplyGain();
  return synth;
}

bool SmfSynth::Restart(const std::vector<std::uint8_t>& smf, std::string* reason) {
  std::string unreadable;
  if (!PlayableSmf(smf, &unreadable)) {
    *reason = "FluidSynth cannot play the MIDI data: " + unreadable;
    return false;
  }
  std::string error;
  QuietLog quiet(&error);
  Parts& parts = *parts_;
  // A synthesiser that has played before: the last song's voices at once,
  // without their release, then its controllers, programs and effects;
  // what is left in the reverb and chorus dies away here, unheard (a
  // fraction of a second, synthesised many times faster than it plays). A
  // fresh one starts as it is, so that Open gives what it always gave.
  if (parts.player != nullptr) {
    fluid_player_stop(parts.player);
    delete_fluid_player(parts.player);
    parts.player = nullptr;
    fluid_synth_all_sounds_off(parts.synth, -1);
    fluid_synth_system_reset(parts.synth);
    parts.block.resize(2 * kDrainBlock);
    for (std::uint64_t drained = 0; drained < kSilentTailFrames * 8; drained += kDrainBlock) {
      fluid_synth_write_float(parts.synth, kDrainBlock, parts.block.data(), 0, 2, parts.block.data(), 1, 2);
      float peak = 0;
      for (const float v : parts.block) peak = std::max(peak, std::abs(v));
      if (peak * 32767.0f <= kSilentPeak) break;
    }
  }
  parts.smf = smf;
  frames_ = tailFrames_ = silentFrames_ = 0;
  endFrame_ = UINT64_MAX;
  parts.limiter = PeakLimiter(kCeiling, kSampleRate);
  dropped_ = flushed_ = 0;
  ended_ = true;
  playing_ = false;
  parts.player = new_fluid_player(parts.synth);
  if (parts.player == nullptr || fluid_player_add_mem(parts.player, parts.smf.data(), parts.smf.size()) != FLUID_OK ||
      fluid_player_play(parts.player) != FLUID_OK) {
    *reason = "FluidSynth cannot play the MIDI data" + (error.empty() ? std::string() : ": " + error);
    return false;
  }
  ended_ = false;
  playing_ = true;
  return true;
}

std::unique_ptr<SmfSynth> SmfSynth::Open(const std::vector<std::uint8_t>& smf, const std::string& soundFont,
                                         std::string* reason, bool* badFont) {
  std::unique_ptr<SmfSynth> synth = OpenFont(soundFont, reason, badFont);
  if (synth == nullptr || !synth->Restart(smf, reason)) return nullptr;
  return synth;
}

void SmfSynth::SetGainDb(double db) {
  gainDb_ = db;
  ApplyGain();
}

void SmfSynth::SetVolume(double volume) {
  volume_ = std::clamp(volume, 0.0, 1.0);
  ApplyGain();
}

void SmfSynth::ApplyGain() {
  // FluidSynth takes gains up to 10.
  const double gain = kBaseGain * std::pow(10.0, (fontGainDb_ + gainDb_) / 20.0) * volume_;
  fluid_synth_set_gain(parts_->synth, static_cast<float>(std::min(gain, 10.0)));
}

double SmfSynth::SmallestLimiterGain() const { return parts_->limiter.SmallestGain(); }

void SmfSynth::Synthesise(int n) {
  parts_->block.assign(2 * static_cast<std::size_t>(n), 0.0f);
  if (ended_) return;  // silence, to push the limiter's last frames out
  float* block = parts_->block.data();
  fluid_synth_write_float(parts_->synth, n, block, 0, 2, block, 1, 2);
  // The player says it is done seconds after its last event; the song is
  // over once the player's tick has reached the end of the longest track.
  fluid_player_t* player = parts_->player;
  if (fluid_player_get_status(player) == FLUID_PLAYER_DONE ||
      fluid_player_get_current_tick(player) >= fluid_player_get_total_ticks(player) || frames_ >= endFrame_) {
    if (frames_ >= endFrame_ && tailFrames_ == 0) {
      // Cut short: the notes still held are released, the tail follows.
      fluid_player_stop(player);
      fluid_synth_all_notes_off(parts_->synth, -1);
    }
    // The tail: until the voices are gone and the block is silent, or the
    // output has been silent for kSilentTailFrames.
    tailFrames_ += static_cast<std::uint64_t>(n);
    float peak = 0;
    for (int i = 0; i < 2 * n; ++i) peak = std::max(peak, std::fabs(block[i]));
    const bool silent = peak * 32767.0f <= kSilentPeak + 0.5f;  // rounds to kSilentPeak or less
    silentFrames_ = silent ? silentFrames_ + static_cast<std::uint64_t>(n) : 0;
    if ((fluid_synth_get_active_voice_count(parts_->synth) == 0 && silent) || silentFrames_ >= kSilentTailFrames ||
        tailFrames_ >= static_cast<std::uint64_t>(kMaxTailSeconds) * kSampleRate)
      ended_ = true;
  }
}

std::size_t SmfSynth::Render(std::int16_t* out, std::size_t frames) {
  if (!playing_ || frames == 0) return 0;
  constexpr std::uint64_t kDelay = PeakLimiter::Delay();
  // The limiter puts out each frame kDelay frames late: its first kDelay
  // frames (silence) are dropped, and after the end kDelay frames of silence
  // push the song's last ones out, so that frame i put out is frame i of the
  // song and the length is what the synthesis gave.
  for (;;) {
    int n = static_cast<int>(std::min<std::size_t>(frames, 1 << 16));
    if (ended_) {
      n = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(n), kDelay - flushed_));
      if (n == 0) {
        playing_ = false;
        return 0;
      }
      flushed_ += static_cast<std::uint64_t>(n);
    }
    Synthesise(n);
    parts_->limiter.Process(parts_->block.data(), static_cast<std::size_t>(n));
    const int skip = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(n), kDelay - dropped_));
    dropped_ += static_cast<std::uint64_t>(skip);
    if (skip == n) continue;
    // In floating point, rounded here: FluidSynth's own 16-bit output adds
    // dither, which would make silence a hiss of +-1.
    const float* block = parts_->block.data() + 2 * skip;
    for (int i = 0; i < 2 * (n - skip); ++i)
      out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(block[i] * 32767.0f, -32768.0f, 32767.0f)));
    frames_ += static_cast<std::uint64_t>(n - skip);
    return static_cast<std::size_t>(n - skip);
  }
}

}  // namespace orvanex
