#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gui/AudioOutput.h"
#include "roll/RollLayout.h"
#include "roll/RollModel.h"

class QScrollArea;

namespace orvanex {

class CPlayBar;

// The Preview window: the roll of one song, drawn with QPainter from the
// same layout as the pictures of `smf2velm render`, as one row that
// scrolls. Ctrl and the wheel, or + and -, zoom the time axis; a tooltip
// describes the note under the mouse. Its size is kept in the program's
// settings. Above the roll, the sound controls (CPlayBar): Play/Stop (also
// Space) plays the song through `output` (the system's audio device unless
// given) with a playhead over the roll.
class CPreviewWnd : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kDefaultPixelsPerSecond = 100;
  static constexpr double kMinPixelsPerSecond = 5;
  static constexpr double kMaxPixelsPerSecond = 2000;
  static constexpr double kZoomStep = 1.25;
  static constexpr int kDefaultWidth = 900;
  static constexpr int kDefaultHeight = 520;
  static constexpr const char* kSizeSetting = "Preview/Size";
  static constexpr double kMaxCanvasWidth = 16000000;  // below the largest widget Qt allows

  explicit CPreviewWnd(QWidget* parent = nullptr, std::unique_ptr<AudioOutput> output = nullptr);
  ~CPreviewWnd() override;

  // Shows a new song (or the same song with other channels); the zoom stays.
  void SetModel(RollModel model);
  [[nodiscard]] const RollModel& Model() const { return model_; }
  // The song to play: the VELM bytes the model was made from (after
  // SetModel, whose words for a song without notes the play bar takes).
  void SetSound(std::vector<std::uint8_t> velm);
  [[nodiscard]] CPlayBar* PlayBar() const { return playBar_; }
  [[nodiscard]] const RollScene& Scene() const { return scene_; }

  [[nodiscard]] double PixelsPerSecond() const { return pixelsPerSecond_; }
  // Keeps the time in the middle of the view where it is.
  void SetPixelsPerSecond(double pixelsPerSecond);
  void ZoomIn() { SetPixelsPerSecond(pixelsPerSecond_ * kZoomStep); }
  void ZoomOut() { SetPixelsPerSecond(pixelsPerSecond_ / kZoomStep); }
  // The largest scale for the song shown: kMaxPixelsPerSecond, or less when
  // a long song would make the roll wider than a widget can be.
  [[nodiscard]] double LargestScale() const;

  // A line at a time of the song (milliseconds), or none.
  void SetPlayhead(std::optional<std::uint32_t> ms);
  [[nodiscard]] std::optional<std::uint32_t> Playhead() const { return playhead_; }

  // The tooltip for a point of the roll (scene pixels): the note under it,
  // or empty.
  [[nodiscard]] QString ToolTipAt(QPointF point) const;

  [[nodiscard]] QWidget* Canvas() const { return canvas_; }
  [[nodiscard]] QScrollArea* ScrollArea() const { return scroll_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class RollCanvas;
  void LayOut();
  void PaintCanvas(QPainter& painter, const QRect& exposed) const;

  RollModel model_;
  RollScene scene_;
  double pixelsPerSecond_ = kDefaultPixelsPerSecond;
  std::optional<std::uint32_t> playhead_;
  QScrollArea* scroll_;
  QWidget* canvas_;
  CPlayBar* playBar_;
};

// The title of a Preview window: "Preview - " and the song title or the
// file name.
[[nodiscard]] QString PreviewTitle(const RollModel& model);

}  // namespace orvanex
