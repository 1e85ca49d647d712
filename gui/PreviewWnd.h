#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>

#include "preview/RollLayout.h"
#include "preview/RollModel.h"

class QScrollArea;

namespace orvanex {

// The Preview window: the roll of one song, drawn with QPainter from the
// same layout as the pictures of `smf2velm render`, as one row that
// scrolls. Ctrl and the wheel, or + and -, zoom the time axis; a tooltip
// describes the note under the mouse. Its size is kept in the program's
// settings.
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

  explicit CPreviewWnd(QWidget* parent = nullptr);
  ~CPreviewWnd() override;

  // Shows a new song (or the same song with other channels); the zoom stays.
  void SetModel(RollModel model);
  [[nodiscard]] const RollModel& Model() const { return model_; }
  [[nodiscard]] const RollScene& Scene() const { return scene_; }

  [[nodiscard]] double PixelsPerSecond() const { return pixelsPerSecond_; }
  // Keeps the time in the middle of the view where it is.
  void SetPixelsPerSecond(double pixelsPerSecond);
  void ZoomIn() { SetPixelsPerSecond(pixelsPerSecond_ * kZoomStep); }
  void ZoomOut() { SetPixelsPerSecond(pixelsPerSecond_ / kZoomStep); }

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
};

// The title of a Preview window: "Preview - " and the song title or the
// file name.
[[nodiscard]] QString PreviewTitle(const RollModel& model);

}  // namespace orvanex
