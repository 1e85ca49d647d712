#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gui/AudioOutput.h"
#include "gui/RollPainter.h"
#include "roll/RollLayout.h"
#include "roll/RollModel.h"

class QPlainTextEdit;
class QAbstractScrollArea;

namespace orvanex {

class CPlayBar;

// The Preview window: the roll of one song, drawn with QPainter from the
// same layout as the pictures of `smf2velm render`, as one row. The title
// and the legend stay in place while the notes scroll; the key axis follows
// the keys only and the time axis, at the bottom, follows the time only.
//
// It opens fitted to the chosen notes (Ctrl+0 fits the whole song). The wheel
// scrolls time, Shift+wheel the keys, Ctrl+wheel zooms time around the
// pointer and Ctrl+Shift+wheel the keys; + and - zoom time, Home, End, Page
// Up and Page Down move through it. A tooltip describes the note under the
// mouse. Its size is kept in the program's settings (and cut to the screen
// it opens on); Esc and Ctrl+W close it. Above the roll, the sound controls
// (CPlayBar): Play/Stop (also Space) plays the song through `output` (the
// system's audio device unless given) with a playhead over the roll.
class CPreviewWnd : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kDefaultPixelsPerSecond = 100;
  static constexpr double kMinPixelsPerSecond = 5;  // or less, down to what fits the whole song
  static constexpr double kMaxPixelsPerSecond = 2000;
  static constexpr double kZoomStep = 1.25;
  static constexpr int kDefaultWidth = 900;
  static constexpr int kDefaultHeight = 520;
  static constexpr const char* kSizeSetting = "Preview/Size";
  static constexpr QSize kFrameAllowance{16, 48};  // a window manager's frame and title bar, at most
  static constexpr int kMinPlacedHeight = 240;
  static constexpr int kMinWidth = 320;
  static constexpr int kMinHeight = 240;
  static constexpr double kMaxCanvasWidth = 16000000;  // a scroll range well inside an int
  static constexpr double kMinKeyHeight = 2;           // the vertical zoom's limits, pixels per key
  static constexpr double kMaxKeyHeight = 48;

  explicit CPreviewWnd(QWidget* parent = nullptr, std::unique_ptr<AudioOutput> output = nullptr);
  ~CPreviewWnd() override;

  // Shows a new song (or the same song with other channels); the zoom stays,
  // except that the first song is fitted to its notes once the window has
  // its size.
  void SetModel(RollModel model);
  [[nodiscard]] const RollModel& Model() const { return model_; }
  // The song to play: the VELM bytes the model was made from (after
  // SetModel, whose words for a song without notes the play bar takes).
  void SetSound(std::vector<std::uint8_t> velm);
  [[nodiscard]] CPlayBar* PlayBar() const { return playBar_; }
  [[nodiscard]] const RollScene& Scene() const { return scene_; }

  [[nodiscard]] double PixelsPerSecond() const { return pixelsPerSecond_; }
  // Keeps the time at `anchorX` (view pixels; default the middle of the
  // notes' area) where it is.
  void SetPixelsPerSecond(double pixelsPerSecond, std::optional<double> anchorX = std::nullopt);
  void ZoomIn() { SetPixelsPerSecond(pixelsPerSecond_ * kZoomStep); }
  void ZoomOut() { SetPixelsPerSecond(pixelsPerSecond_ / kZoomStep); }
  // The largest scale for the song shown: kMaxPixelsPerSecond, or less when
  // a long song would make the roll wider than a scroll range can be.
  [[nodiscard]] double LargestScale() const;
  // The smallest: kMinPixelsPerSecond, or less to fit the whole song.
  [[nodiscard]] double SmallestScale() const;
  // Shows the whole song (Ctrl+0), or the span of its notes.
  void FitSong();
  void FitNotes();
  // Pixels per key: fitted to the height of the notes' area until the user
  // zooms the keys.
  [[nodiscard]] double KeyHeight() const { return scene_.keyHeight; }
  void ZoomKeys(double factor, std::optional<double> anchorY = std::nullopt);

  // The first and last millisecond in view.
  [[nodiscard]] std::uint32_t FirstVisibleMs() const;
  [[nodiscard]] std::uint32_t LastVisibleMs() const;

  // The notes the chosen playing mode leaves silent are drawn faint.
  [[nodiscard]] RollDim Dimmed() const { return dim_; }

  // A line at a time of the song (milliseconds), or none.
  void SetPlayhead(std::optional<std::uint32_t> ms);
  [[nodiscard]] std::optional<std::uint32_t> Playhead() const { return playhead_; }

  // The tooltip for a point of the roll (scene pixels): the note under it,
  // or empty.
  [[nodiscard]] QString ToolTipAt(QPointF point) const;
  // Where a scene point is drawn in the view (view pixels), and back; for
  // points of the notes' area.
  [[nodiscard]] QPointF SceneToView(QPointF scene) const;
  [[nodiscard]] QPointF ViewToScene(QPointF view) const;
  // The part of the view the notes scroll in (view pixels).
  [[nodiscard]] QRectF BodyRect() const;

  // Moves the window, within the screen it is on, where it does not cover
  // `keepClear` (global pixels: the Information dialog's channel row):
  // below it, else above it, else where it covers least.
  void PlaceClearOf(const QRect& keepClear);

  // The widget the roll is painted on, and the scroll area around it.
  [[nodiscard]] QWidget* View() const;
  [[nodiscard]] QAbstractScrollArea* ScrollArea() const { return scroll_; }
  // Every problem of the model, wrapped and selectable, above the roll;
  // hidden when there is none.
  [[nodiscard]] QPlainTextEdit* ProblemPane() const { return problems_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class RollView;
  void LayOut();
  void UpdateScrollRanges();
  void PaintView(QPainter& painter) const;
  void Wheel(QWheelEvent* event);
  // Heights of the still bands of the view: the title above, the time axis
  // and the legend below.
  [[nodiscard]] double TitleBand() const;
  [[nodiscard]] double BottomBand() const;
  void FitSpan(std::uint32_t fromMs, std::uint32_t toMs);
  void ScrollToMs(std::uint32_t ms);

  RollModel model_;
  RollScene scene_;
  double pixelsPerSecond_ = kDefaultPixelsPerSecond;
  double keyHeight_ = 0;  // 0: fitted to the view
  bool fitPending_ = true;
  RollDim dim_ = RollDim::kNone;
  std::optional<std::uint32_t> playhead_;
  QPlainTextEdit* problems_;
  QAbstractScrollArea* scroll_;
  CPlayBar* playBar_;
};

// The title of a Preview window: "Preview - " and the song title or the
// file name.
[[nodiscard]] QString PreviewTitle(const RollModel& model);

}  // namespace orvanex
