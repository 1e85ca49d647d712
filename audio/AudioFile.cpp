/*
 * Matches an output path to an audio format and streams a synthesised song into a sink through
 * libsndfile. RenderAudio pulls 16-bit stereo blocks from the synth and passes them to the
 * encoder, which reaches the sink through the callbacks below, with a Channel as their user
 * pointer. The Channel's failure text doubles as the error flag: once set, it stops further writes
 * and decides the result after the file is closed.
 */
#include "audio/AudioFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <sndfile.h>
#include <vector>

namespace orvanex {

namespace {

// 44,100 frames of 2 channels at 2 bytes make 176,400 bytes a second; an eighth is 22,050.
constexpr std::array<AudioKind, 3> kAudioKinds = {{
    {".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "WAV", 176400},
    {".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "FLAC", 176400},
    {".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis", 176400 / 8},
}};

constexpr std::size_t kBlockFrames = 4096;

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()), [](char a, char b) {
    // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
    // the casts.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// libsndfile's virtual file over the sink.
struct Channel {
  AudioSink& sink;
  std::string failure;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<Channel*>(user)->sink.Size()); }

sf_count_t SeekTo(sf_count_t offset, int whence, void* user) {
  AudioSink& sink = static_cast<Channel*>(user)->sink;
  const auto base = static_cast<sf_count_t>(whence == SEEK_CUR   ? sink.Position()
                                            : whence == SEEK_END ? sink.Size()
                                                                 : 0);
  // A negative target would wrap to a huge position in the unsigned cast, so it stops at 0.
  const sf_count_t target = std::max<sf_count_t>(0, base + offset);
  sink.Seek(static_cast<std::uint64_t>(target));
  return target;
}

sf_count_t ReadNothing(void*, sf_count_t, void*) { return 0; }

sf_count_t WriteOut(const void* data, sf_count_t count, void* user) {
  auto* channel = static_cast<Channel*>(user);
  if (!channel->failure.empty()) return 0;
  if (!channel->sink.Write(data, static_cast<std::size_t>(count), &channel->failure)) {
    // An empty text means no failure, so a sink that gives no reason still needs one here.
    if (channel->failure.empty()) channel->failure = "write failed";
    return 0;
  }
  return count;
}

sf_count_t Tell(void* user) { return static_cast<sf_count_t>(static_cast<Channel*>(user)->sink.Position()); }

}  // namespace

// The result points into the static table, so the caller must not free it.
const AudioKind* AudioKindOf(std::string_view path) {
  for (const AudioKind& kind : kAudioKinds)
    if (EndsWithIgnoringCase(path, kind.extension)) return &kind;
  return nullptr;
}

bool RenderAudio(SmfSynth& synth, const AudioKind& kind, AudioSink& sink, std::string* reason) {
  Channel channel{sink, {}};
  SF_VIRTUAL_IO io{Length, SeekTo, ReadNothing, WriteOut, Tell};
  SF_INFO info{};
  info.samplerate = SmfSynth::kSampleRate;
  info.channels = 2;
  info.format = kind.format;
  SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &channel);
  if (file == nullptr) {
    *reason = !channel.failure.empty() ? channel.failure : std::string("libsndfile: ") + sf_strerror(nullptr);
    return false;
  }
  std::vector<std::int16_t> block(2 * kBlockFrames);
  const bool wav = (kind.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV;
  bool ok = true;
  for (;;) {
    const std::size_t frames = synth.Render(block.data(), kBlockFrames);
    if (frames == 0) break;
    // Four bytes a frame: 1,073,741,567 frames still pass, one more stops the render before its
    // block is encoded.
    if (wav && (synth.Frames()) * 4 > kMaxWavBytes) {
      channel.failure = "a WAV file cannot hold more than 4 GiB of sound; write .flac or .ogg";
      ok = false;
      break;
    }
    if (sf_writef_short(file, block.data(), static_cast<sf_count_t>(frames)) != static_cast<sf_count_t>(frames)) {
      ok = false;
      break;
    }
  }
  // Read before sf_close, which frees the handle.
  const std::string encoderError = ok ? std::string() : sf_strerror(file);
  // Closing can still write buffered data and the final header, so the sink's failure is checked
  // only afterwards.
  if (sf_close(file) != 0) ok = false;
  if (!channel.failure.empty()) ok = false;
  if (!ok)
    *reason = !channel.failure.empty() ? channel.failure
              : !encoderError.empty()  ? "libsndfile: " + encoderError
                                       : std::string("libsndfile could not finish the file");
  return ok;
}

}  // namespace orvanex
