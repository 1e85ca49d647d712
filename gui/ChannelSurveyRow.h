#pragma once

#include <QObject>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "survey/ChannelSurvey.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace orvanex {

struct SurveyTask;

// The Information dialog's channel survey, in its Load Option group: a row
// of MIDI note counts under the channel boxes (the numbers of channels
// without notes greyed), each box's tooltip with its channel's survey line,
// the Suggest button, and one summary line under the row that follows every
// tick with the figures of a real in-memory conversion of the ticked
// channels.
//
// A song up to WorkerThreshold() bytes is surveyed at once; a larger one on
// a worker thread, so that the dialog opens promptly: Suggest, the counts and
// the figures then appear when the survey is done. The worker uses only its
// own copy of the song; every conversion for the summary runs on the
// dialog's thread. Closing the dialog never waits for the worker.
class CChannelSurveyRow : public QObject {
  Q_OBJECT

 public:
  // Places its controls in `dialog`, under the boxes.
  CChannelSurveyRow(QWidget* dialog, const std::array<QCheckBox*, 16>& boxes);
  ~CChannelSurveyRow() override;

  // Starts the survey of a MIDI file's bytes (copied when a worker takes them).
  void SetSource(const std::uint8_t* smf, std::size_t size);
  // The figures for the ticked channels (bit n: channel n + 1).
  void FollowTicks(std::uint16_t mask);

  // Shows why a tick was refused, as a warning, until the next tick.
  void ShowRefusal(const QString& text);

  [[nodiscard]] bool Ready() const { return ready_; }
  // The survey is done and the ticked channels hold no note (OK would write
  // a file without notes); the summary line then shows a warning.
  [[nodiscard]] bool TickedHoldNoNotes() const;
  [[nodiscard]] std::uint16_t Suggestion() const;
  // The channels with notes (bit n: channel n + 1); 0 before the survey is done.
  [[nodiscard]] std::uint16_t WithNotes() const;
  [[nodiscard]] QPushButton* SuggestButton() const { return suggest_; }
  [[nodiscard]] QLabel* CountLabel(int index) const { return counts_[static_cast<std::size_t>(index)]; }
  [[nodiscard]] QLabel* SummaryLabel() const { return summary_; }

  // Songs larger than this many bytes are surveyed on a worker thread.
  [[nodiscard]] static std::size_t WorkerThreshold();
  static void SetWorkerThreshold(std::size_t bytes);

 Q_SIGNALS:
  // Suggest was pressed: tick exactly these channels.
  void SuggestionChosen(std::uint16_t mask);

 private:
  Q_INVOKABLE void OnSurveyDone();
  void OnReady();
  void ShowSurvey();
  // Each channel's tooltip, its program as a conversion of `ticked` plays
  // it (the channel alone when it is not ticked); null: as the survey has it.
  void ShowTooltips(const ChoiceFigures* ticked);
  void ShowSummary(const QString& text, bool warning);
  // Stops listening to a worker still busy (it finishes on its own).
  void Forget();

  std::array<QCheckBox*, 16> boxes_;
  std::array<QLabel*, 16> counts_{};
  QPushButton* suggest_ = nullptr;
  QLabel* summary_ = nullptr;
  std::shared_ptr<SurveyTask> task_;    // a worker's survey under way
  std::unique_ptr<SurveyedSong> song_;  // this thread's, for the summary
  SongSurvey survey_;
  int countWidth_ = 0;  // pixels
  bool ready_ = false;
  std::uint16_t ticked_ = 0;
};

}  // namespace orvanex
