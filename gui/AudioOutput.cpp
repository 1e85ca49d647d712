#include "gui/AudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>

#include "audio/SmfSynth.h"

namespace orvanex {

namespace {

constexpr int kBytesPerFrame = 4;  // 16-bit stereo
constexpr int kBufferMs = 100;     // the device's buffer

// The synthesiser as a readable device: each read renders what it asks for.
class SynthDevice : public QIODevice {
 public:
  explicit SynthDevice(SmfSynth& synth) : synth_(synth) { open(QIODevice::ReadOnly); }
  [[nodiscard]] bool Drained() const { return drained_; }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return drained_ ? 0 : 1 << 16; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    // Whole frames only: a request for 4098 bytes renders at most 1024 frames, 4096 bytes, and one
    // under 4 bytes returns 0 without marking the end.
    const auto frames = static_cast<std::size_t>(maxSize / kBytesPerFrame);
    if (drained_ || frames == 0) return 0;
    const std::size_t n = synth_.Render(reinterpret_cast<std::int16_t*>(data), frames);
    if (n == 0) drained_ = true;
    return static_cast<qint64>(n) * kBytesPerFrame;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  SmfSynth& synth_;
  bool drained_ = false;
};

class SystemOutput : public AudioOutput {
 public:
  SystemOutput() : device_(QMediaDevices::defaultAudioOutput()) {}
  ~SystemOutput() override { Stop(); }

  [[nodiscard]] bool Available() const override { return !device_.isNull(); }

  bool Start(SmfSynth& synth) override {
    Stop();
    if (device_.isNull()) return false;
    QAudioFormat format;
    format.setSampleRate(SmfSynth::kSampleRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device_.isFormatSupported(format)) return false;
    source_ = std::make_unique<SynthDevice>(synth);
    sink_ = std::make_unique<QAudioSink>(device_, format);
    // A short buffer: the sound starts soon after Play, and the playhead,
    // which is what the device has played, is that much nearer the sound.
    sink_->setBufferSize(SmfSynth::kSampleRate * kBytesPerFrame * kBufferMs / 1000);
    sink_->start(source_.get());
    return sink_->error() == QAudio::NoError;
  }

  void Stop() override {
    // The sink keeps a raw pointer to the source, so it is stopped and destroyed first.
    if (sink_) sink_->stop();
    sink_.reset();
    source_.reset();
  }

  // What the device has taken, less what still waits in its buffer: the
  // sound heard, not the sound handed over.
  [[nodiscard]] std::uint64_t PlayedMs() const override {
    if (!sink_) return 0;
    const qint64 buffered = std::max<qint64>(0, sink_->bufferSize() - sink_->bytesFree());
    const qint64 bufferedUs = buffered * 1000000 / (SmfSynth::kSampleRate * kBytesPerFrame);
    return static_cast<std::uint64_t>(std::max<qint64>(0, sink_->processedUSecs() - bufferedUs) / 1000);
  }

  [[nodiscard]] bool Finished() const override {
    // Drained alone would come too early, as the last rendered samples may still wait in the
    // sink's buffer; the sink must also have left ActiveState. Without a sink this is true.
    return !sink_ || (source_->Drained() && sink_->state() != QAudio::ActiveState);
  }

 private:
  QAudioDevice device_;
  std::unique_ptr<SynthDevice> source_;
  std::unique_ptr<QAudioSink> sink_;
};

}  // namespace

std::unique_ptr<AudioOutput> SystemAudioOutput() { return std::make_unique<SystemOutput>(); }

}  // namespace orvanex
