#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/AudioOutput.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace orvanex {

class SmfSynth;
struct SynthLoad;

// The sound controls of the Preview window: Play/Stop, the choice of notes
// (all, without those the QB-1 leaves out, only those), the volume and the
// plain statement of what the preview plays. Play exports the song to MIDI
// in memory and lets FluidSynth synthesise it into the audio output; the
// playhead follows what the output has played. Without an audio device (or
// a sound font) Play is disabled and its tooltip says why; nothing waits.
// The sound font is loaded once, on a worker as soon as there is a song, and
// the synthesiser is kept from one Play to the next, so that Play sounds at
// once.
// When the choice of notes holds none, Play says so beside the controls in
// place of playing silence.
class CPlayBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 30;  // how often the playhead moves
  // The slider's top and default: the sound's own level (audio/SmfSynth.h),
  // the same as render's without --gain; lower is softer.
  static constexpr int kDefaultVolume = 100;

  CPlayBar(std::unique_ptr<AudioOutput> output, QWidget* parent = nullptr);
  ~CPlayBar() override;

  // The song as VELM bytes (the file, or a MIDI file converted in memory);
  // stops what plays. `noNotes`: for a MIDI file converted without a note,
  // that the chosen channels hold none (RollModel::noNotesWarning), said in
  // place of "The song holds no notes."
  void SetSong(std::vector<std::uint8_t> velm, std::optional<std::string> noNotes = std::nullopt);
  // What Play's tooltip says while there is no song to play (why the
  // window has none).
  void SetNoSongReason(const QString& reason);
  // Where a General MIDI sound font is looked for (the system's by default).
  void SetSoundFontPaths(std::vector<std::string> paths);
  // Called with the playhead (milliseconds of the song), or none when
  // playing stops.
  void SetPlayheadListener(std::function<void(std::optional<std::uint32_t>)> listener);
  // Called with the choice's position (0 all, 1 without the left-out notes,
  // 2 only those) whenever it changes.
  void SetChoiceListener(std::function<void(int)> listener) { choiceListener_ = std::move(listener); }

  void TogglePlay();
  void Play();
  void Stop();
  [[nodiscard]] bool Playing() const { return synth_ != nullptr; }
  // Moves the playhead to what the output has played; stops at the end.
  void Tick();

  [[nodiscard]] QPushButton* PlayButton() const { return play_; }
  [[nodiscard]] QComboBox* NoteChoice() const { return notes_; }
  [[nodiscard]] QSlider* VolumeSlider() const { return volume_; }
  [[nodiscard]] QLabel* Notice() const { return notice_; }
  // Why Play played nothing (the choice of notes holds none); empty else.
  [[nodiscard]] QLabel* Message() const { return message_; }

 private:
  void UpdateEnabled();
  void Report(std::optional<std::uint32_t> ms);

  std::unique_ptr<AudioOutput> output_;
  std::vector<std::uint8_t> velm_;
  std::optional<std::string> noNotes_;
  QString noSongReason_;
  std::optional<std::vector<std::string>> soundFontPaths_;
  std::function<void(std::optional<std::uint32_t>)> listener_;
  std::function<void(int)> choiceListener_;
  // Takes the loaded synthesiser: kept from the last Play, or the worker's
  // (waiting for it if it is still loading), or loaded here.
  std::unique_ptr<SmfSynth> TakeSynth(const std::string& font, std::string* reason);
  void Preload();

  std::unique_ptr<SmfSynth> synth_;  // while playing
  std::unique_ptr<SmfSynth> idle_;   // loaded, between plays
  std::string idleFont_;
  std::shared_ptr<SynthLoad> load_;  // a worker's load under way or done
  QPushButton* play_;
  QComboBox* notes_;
  QSlider* volume_;
  QLabel* notice_;
  QLabel* message_;
  QTimer* timer_;
};

}  // namespace orvanex
