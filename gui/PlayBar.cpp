/*
 * Plays a converted song in the preview and reports the playhead to a listener. SetSong hands in
 * the VELM bytes and starts loading the sound font on a worker; Play renders the chosen set of
 * notes to a MIDI file, gives it to a synth and starts the audio output on it, and a timer then
 * polls the output until it has finished. The synth moves between three places: load_ while a
 * worker opens it, synth_ while it plays, and idle_ between plays, so that a font need not be
 * opened again for each Play.
 */
#include "gui/PlayBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "audio/SmfSynth.h"
#include "audio/SongSound.h"
#include "audio/SoundFont.h"
#include "base/ResourceStrings.h"

namespace orvanex {

// A sound font loaded on a worker: the worker owns its copy of this until it
// is done; the play bar may drop its copy at any time (closing never waits).
struct SynthLoad {
  // Set before the worker starts and not written afterwards, so both threads read it without the
  // mutex.
  std::string font;
  std::mutex mutex;
  std::condition_variable done;
  // Kept apart from synth because a failed load also ends with a null synth.
  bool finished = false;            // guarded by mutex
  std::unique_ptr<SmfSynth> synth;  // guarded by mutex
  std::string reason;               // guarded by mutex
};

namespace {

// Indexed by the position in the notes_ list, so the order must match the texts added in the
// constructor: position 1, "Without the notes...", is kKept.
constexpr QbNoteSet kChoices[] = {QbNoteSet::kAll, QbNoteSet::kKept, QbNoteSet::kLeftOut};

}  // namespace

CPlayBar::CPlayBar(std::unique_ptr<AudioOutput> output, QWidget* parent)
    : QWidget(parent),
      output_(std::move(output)),
      play_(new QPushButton(tr("Play"), this)),
      notes_(new QComboBox(this)),
      volume_(new QSlider(Qt::Horizontal, this)),
      notice_(new QLabel(this)),
      message_(new QLabel(this)),
      timer_(new QTimer(this)) {
  notes_->addItems(
      {tr("All notes"), tr("Without the notes the QB-1 leaves out"), tr("Only the notes the QB-1 leaves out")});
  // The choice may shorten its text, never below a readable width.
  notes_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  notes_->setMinimumContentsLength(12);
  // The default is also the maximum, so the slider can only lower the volume: the synth gets value
  // / kDefaultVolume, from 0.0 to 1.0.
  volume_->setRange(0, kDefaultVolume);
  volume_->setValue(kDefaultVolume);
  volume_->setMaximumWidth(120);
  volume_->setMinimumWidth(80);  // a slider, not a square, at the window's smallest
  volume_->setToolTip(tr("Volume"));
  notice_->setText(
      tr("The preview plays General MIDI instruments in place of the handset's FM voices, and the VELM notes the "
         "QB-1 keeps, not a model of how the QB-1 sounds: timing, notes, lengths, volumes and what the QB-1 "
         "drops are the file's; the timbre is not."));
  notice_->setWordWrap(true);
  notice_->setEnabled(false);              // quiet grey: a remark, not a control
  play_->setFocusPolicy(Qt::NoFocus);      // Space belongs to the window
  notes_->setFocusPolicy(Qt::ClickFocus);  // and so do the other keys, until one is clicked
  volume_->setFocusPolicy(Qt::ClickFocus);

  auto* row = new QHBoxLayout;
  row->addWidget(play_);
  row->addWidget(notes_);
  row->addWidget(new QLabel(tr("Volume"), this));
  row->addWidget(volume_);
  row->addWidget(message_);
  row->addStretch(1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 4, 6, 2);
  column->addLayout(row);
  column->addWidget(notice_);

  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  connect(play_, &QPushButton::clicked, this, [this] { TogglePlay(); });
  // Connected after the list is filled, since adding the first items already changes the current
  // index. Another choice needs another rendering, so playback stops and does not resume by
  // itself.
  connect(notes_, &QComboBox::currentIndexChanged, this, [this](int index) {
    Stop();
    message_->clear();
    if (choiceListener_) choiceListener_(index);
  });
  connect(volume_, &QSlider::valueChanged, this, [this](int value) {
    if (synth_) synth_->SetVolume(value / static_cast<double>(kDefaultVolume));
  });
  UpdateEnabled();
}

// Stops the output before the members go, as it was started on a reference to the synth. The
// listener is not called here.
CPlayBar::~CPlayBar() {
  if (output_) output_->Stop();
}

// The order matters: Stop parks the synth in idle_, where Preload finds it and loads nothing, and
// UpdateEnabled sets the button state that Preload reads.
void CPlayBar::SetSong(std::vector<std::uint8_t> velm, std::optional<std::string> noNotes) {
  Stop();
  message_->clear();
  velm_ = std::move(velm);
  noNotes_ = std::move(noNotes);
  UpdateEnabled();
  Preload();
}

void CPlayBar::Preload() {
  if (!play_->isEnabled() || idle_ != nullptr || load_ != nullptr) return;
  const auto font = FindSoundFont(soundFontPaths_ ? *soundFontPaths_ : DefaultSoundFontPaths());
  if (!font) return;
  load_ = std::make_shared<SynthLoad>();
  load_->font = *font;
  std::thread([load = load_] {
    std::string reason;
    std::unique_ptr<SmfSynth> synth = SmfSynth::OpenFont(load->font, &reason);
    const std::lock_guard<std::mutex> lock(load->mutex);
    load->synth = std::move(synth);
    load->reason = std::move(reason);
    // Set on failure too, or TakeSynth would wait forever.
    load->finished = true;
    load->done.notify_all();
  }).detach();
}

// Gives the parked synth if it has the wanted font, else the worker's, else opens the font here. A
// load still running is waited for, which blocks the caller; one that failed or was for another
// font is discarded, and the last line tries again and fills in the reason.
std::unique_ptr<SmfSynth> CPlayBar::TakeSynth(const std::string& font, std::string* reason) {
  if (idle_ != nullptr && idleFont_ == font) return std::move(idle_);
  idle_.reset();
  if (load_ != nullptr) {
    // Declared before the lock so that it is destroyed after it: this may be the last owner of the
    // mutex.
    const std::shared_ptr<SynthLoad> load = std::move(load_);
    std::unique_lock<std::mutex> lock(load->mutex);
    load->done.wait(lock, [&load] { return load->finished; });
    if (load->font == font && load->synth != nullptr) return std::move(load->synth);
  }
  return SmfSynth::OpenFont(font, reason);
}

void CPlayBar::SetSoundFontPaths(std::vector<std::string> paths) {
  soundFontPaths_ = std::move(paths);
  UpdateEnabled();
}

void CPlayBar::SetPlayheadListener(std::function<void(std::optional<std::uint32_t>)> listener) {
  listener_ = std::move(listener);
}

void CPlayBar::UpdateEnabled() {
  const bool device = output_ && output_->Available();
  const bool font = FindSoundFont(soundFontPaths_ ? *soundFontPaths_ : DefaultSoundFontPaths()).has_value();
  play_->setEnabled(device && font && !velm_.empty());
  // The first obstacle found names itself: device, then font, then an empty song with a known
  // reason. Otherwise the tooltip is cleared, along with any error Play left there.
  play_->setToolTip(
      !device ? tr("No audio device: the preview cannot be played here.")
      : !font ? tr("No General MIDI sound font found: install Debian's timgm6mb-soundfont (or fluid-soundfont-gm).")
      : velm_.empty() && !noSongReason_.isEmpty()
          ? QString::fromStdString(FillText(LoadResourceString(kIdsNothingToPlay), {noSongReason_.toStdString()}))
          : QString());
}

void CPlayBar::SetNoSongReason(const QString& reason) {
  noSongReason_ = reason;
  UpdateEnabled();
}

void CPlayBar::TogglePlay() {
  if (Playing()) Stop();
  else Play();
}

void CPlayBar::Play() {
  if (Playing() || !play_->isEnabled()) return;
  const auto font = FindSoundFont(soundFontPaths_ ? *soundFontPaths_ : DefaultSoundFontPaths());
  if (!font) return;
  // An empty selection has index -1, which the clamp turns into 0, all notes.
  const SongSound sound = SoundOf(velm_, kChoices[std::clamp(notes_->currentIndex(), 0, 2)]);
  if (!sound.problem.empty() || !sound.silence.empty()) {  // said, in place of playing silence
    // The caller's noNotes_ goes before what SoundOf found, and silence before a problem.
    const std::string why = noNotes_ ? *noNotes_ : !sound.silence.empty() ? sound.silence : sound.problem;
    message_->setText(QString::fromStdString(FillText(LoadResourceString(kIdsNothingToPlay), {why})));
    return;
  }
  std::string reason;
  synth_ = TakeSynth(*font, &reason);
  if (synth_ != nullptr && !synth_->Restart(sound.smf, &reason)) synth_.reset();
  if (!synth_) {
    play_->setToolTip(QString::fromStdString(reason));
    return;
  }
  // Recorded before the output starts, because both a failed start and a later Stop park this
  // synth in idle_, and TakeSynth compares this name.
  idleFont_ = *font;
  synth_->SetVolume(volume_->value() / static_cast<double>(kDefaultVolume));
  if (!output_->Start(*synth_)) {
    idle_ = std::move(synth_);
    play_->setToolTip(tr("No audio device: the preview cannot be played here."));
    return;
  }
  play_->setText(tr("Stop"));
  timer_->start();
  Report(0);
}

void CPlayBar::Stop() {
  if (!Playing()) return;
  timer_->stop();
  output_->Stop();
  idle_ = std::move(synth_);  // its font stays loaded for the next Play
  play_->setText(tr("Play"));
  Report(std::nullopt);
}

void CPlayBar::Tick() {
  if (!Playing()) return;
  if (output_->Finished()) {
    Stop();
    return;
  }
  // Saturates instead of wrapping round: 32 bits of milliseconds last about 49.7 days.
  Report(static_cast<std::uint32_t>(std::min<std::uint64_t>(output_->PlayedMs(), UINT32_MAX)));
}

// No value means that nothing plays, which differs from 0, the start of the song.
void CPlayBar::Report(std::optional<std::uint32_t> ms) {
  if (listener_) listener_(ms);
}

}  // namespace orvanex
