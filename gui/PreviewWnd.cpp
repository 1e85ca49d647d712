/*
 * Shows one song as a roll of notes, with a problem list and sound controls above it. The model is
 * laid out into a scene at the current time scale and key height, the scroll bars hold pixel
 * offsets into that scene, and painting, tooltips and zooming convert between scene and view with
 * them. The layout depends on model, zoom and view size, so a change to these goes through
 * LayOut(), which rebuilds the scene and the bar ranges before a new scroll position is set. The
 * sound controls report back through two callbacks, for the playhead and for the notes to dim.
 */
#include "gui/PreviewWnd.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "gui/Cp932Text.h"
#include "gui/PlayBar.h"
#include "gui/ProgramSettings.h"
#include "gui/RollPainter.h"
#include "gui/ToolTipText.h"

namespace orvanex {

namespace {

constexpr double kWheelStep = 120;      // one notch of a mouse wheel
constexpr double kPixelsPerNotch = 60;  // what one notch scrolls
constexpr double kPlayheadMargin = 80;  // the playhead keeps this far from the right edge
constexpr double kMinBodyHeight = 60;   // below this the keys are not fitted any smaller

}  // namespace

// The scroll area of the roll: its viewport paints the scene with the still
// bands in place; the scroll bars give the body's offsets.
class RollView : public QAbstractScrollArea {
 public:
  explicit RollView(CPreviewWnd& window) : QAbstractScrollArea(&window), window_(window) {
    viewport()->setMouseTracking(true);
    // PaintView fills the whole viewport itself, so Qt need not clear it first.
    viewport()->setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);  // keys belong to the window
  }

 protected:
  // The scroll area routes its viewport's paint events here, so the painter must be opened on
  // viewport(), not on this widget.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(viewport());
    window_.PaintView(painter);
  }
  // The bar ranges and the fitted key height come from the viewport's size, so a new size needs a
  // new layout.
  void resizeEvent(QResizeEvent* event) override {
    QAbstractScrollArea::resizeEvent(event);
    window_.LayOut();
  }
  // The title, legend and axes do not move with the notes, so the pixels cannot simply be shifted;
  // everything is repainted from the bars' new values.
  void scrollContentsBy(int, int) override { viewport()->update(); }
  void wheelEvent(QWheelEvent* event) override { window_.Wheel(event); }

 private:
  CPreviewWnd& window_;
};

// The song title is decoded as CP932; the file name, used when the title is empty, is decoded with
// the system's file name encoding.
QString PreviewTitle(const RollModel& model) {
  const QString name =
      model.title.empty() ? QFile::decodeName(QByteArray::fromStdString(model.fileName)) : DecodeCp932(model.title);
  return "Preview - " + name;
}

CPreviewWnd::CPreviewWnd(QWidget* parent, std::unique_ptr<AudioOutput> output)
    : QWidget(parent, Qt::Window),
      problems_(new QPlainTextEdit(this)),
      scroll_(new RollView(*this)),
      playBar_(new CPlayBar(output ? std::move(output) : SystemAudioOutput(), this)) {
  // Closing merely hides the window, so its model and zoom are still there when it is shown again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(playBar_);
  layout->addWidget(problems_);
  // The stretch gives the roll all the height that the controls and the problem list do not take.
  layout->addWidget(scroll_, 1);
  problems_->setObjectName("problems");
  problems_->setReadOnly(true);
  problems_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  problems_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The text can be selected with the keyboard, which would otherwise show a blinking caret in a
  // read-only pane.
  problems_->setCursorWidth(0);
  problems_->setFocusPolicy(Qt::ClickFocus);
  {
    QPalette palette = problems_->palette();
    palette.setColor(QPalette::Text, QColor(kWarningColour.r, kWarningColour.g, kWarningColour.b));
    problems_->setPalette(palette);
  }
  problems_->hide();
  // The playhead follows the sound and stays in view.
  playBar_->SetPlayheadListener([this](std::optional<std::uint32_t> ms) {
    SetPlayhead(ms);
    if (!ms) return;
    // A time without a point in the scene leaves the scroll position alone.
    if (const auto point = scene_.PointAt(*ms)) {
      QScrollBar* bar = scroll_->horizontalScrollBar();
      const double x = point->x - bar->value();
      const QRectF body = BodyRect();
      // Once the playhead leaves the body or comes within 80 pixels of its right edge, the view
      // jumps so that it is drawn 80 pixels right of the plot's left edge. With the playhead at
      // scene x 1000 and the plot starting at 50, the bar goes to 870 and the line appears at 130.
      // Near the start the value may be negative; the bar limits it to its range.
      if (x < body.left() || x > body.right() - kPlayheadMargin)
        bar->setValue(static_cast<int>(point->x - scene_.plotLeft - kPlayheadMargin));
    }
  });
  // The roll shows what the chosen mode plays.
  playBar_->SetChoiceListener([this](int choice) {
    // Names the notes to dim, which are the silent ones: choice 1 leaves some notes out, so those
    // are dimmed; choice 2 plays just those, so the kept ones are.
    dim_ = choice == 1 ? RollDim::kLeftOut : choice == 2 ? RollDim::kKept : RollDim::kNone;
    scroll_->viewport()->update();
  });
  // Tooltip events go to the viewport, not to this window; eventFilter picks them up there.
  scroll_->viewport()->installEventFilter(this);
  // A bar that came and went with the roll's width would change the viewport's height, and with it
  // the fitted key height.
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  for (const QKeySequence& keys : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)}) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, &QWidget::close);
  }
  QSize size = ProgramSettings().value(kSizeSetting, QSize(kDefaultWidth, kDefaultHeight)).toSize();
  // A missing size takes the default from value(); this catches a stored value that is no size or
  // has a zero side.
  if (!size.isValid() || size.isEmpty()) size = QSize(kDefaultWidth, kDefaultHeight);
  // A size saved on a larger screen, or at a smaller scale, is cut to fit
  // this one with room for the window's frame.
  if (const QScreen* on = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(on->availableGeometry().size() - kFrameAllowance);
  // Never narrower than the sound controls need.
  setMinimumSize(std::max(kMinWidth, playBar_->minimumSizeHint().width()), kMinHeight);
  // The minimum is applied last, so it wins over the cut to the screen.
  resize(size.expandedTo(minimumSize()));
  LayOut();
}

void CPreviewWnd::PlaceClearOf(const QRect& keepClear) {
  const QScreen* on = QGuiApplication::screenAt(keepClear.center());
  if (on == nullptr) on = screen();
  if (on == nullptr) return;
  const QRect free = on->availableGeometry();
  // What the frame adds to the window; it may still be zero before the window has been shown.
  const QSize frame = frameGeometry().size() - geometry().size();
  QSize outer = size() + frame;
  const int gap = 8;
  const int below = free.bottom() - keepClear.bottom() - gap;
  const int above = keepClear.top() - free.top() - gap;
  int top = 0;
  if (outer.height() <= below) {
    top = keepClear.bottom() + gap;
  } else if (outer.height() <= above) {
    top = keepClear.top() - gap - outer.height();
  } else {
    // Not enough room either side: the larger side, the window shortened
    // to it, but never below a usable height.
    const int room = std::max({below, above, kMinPlacedHeight});
    outer.setHeight(std::min(outer.height(), room));
    resize(outer - frame);
    top = below >= above ? keepClear.bottom() + gap : keepClear.top() - gap - outer.height();
  }
  // right() and bottom() are the last pixel inside, hence the + 1. The inner max keeps the upper
  // limit from falling below the lower one, which std::clamp forbids; a window larger than the
  // screen then starts at its left or top edge.
  const int left = std::clamp(keepClear.left(), free.left(), std::max(free.left(), free.right() + 1 - outer.width()));
  top = std::clamp(top, free.top(), std::max(free.top(), free.bottom() + 1 - outer.height()));
  move(left, top);
}

// The panes are children of this window, so QWidget deletes them.
CPreviewWnd::~CPreviewWnd() = default;

QWidget* CPreviewWnd::View() const { return scroll_->viewport(); }

void CPreviewWnd::SetModel(RollModel model) {
  model_ = std::move(model);
  setWindowTitle(PreviewTitle(model_));
  QStringList lines;
  for (const std::string& problem : model_.problems) lines << QString::fromStdString(problem);
  problems_->setPlainText(lines.join('\n'));
  problems_->setVisible(!lines.isEmpty());
  // Up to five lines at once; more scroll.
  const int lineHeight = problems_->fontMetrics().lineSpacing();
  // One line more than there are problems leaves room for one that wraps: two problems get three
  // lines, four or more get five.
  problems_->setFixedHeight(lineHeight * static_cast<int>(std::min<qsizetype>(lines.size() + 1, 5)) + 8);
  // The first problem becomes the reason Play gives when there is no song.
  playBar_->SetNoSongReason(lines.isEmpty() ? QString() : lines.front());
  // Both limits depend on the song's length, so the zoom kept from the last song may lie outside
  // the new ones.
  pixelsPerSecond_ = std::clamp(pixelsPerSecond_, SmallestScale(), LargestScale());
  // Scene items refer to notes by their index in model_, so the scene must be rebuilt whenever the
  // model is replaced.
  LayOut();
  // Fitting needs the width the view has on screen; for a hidden window showEvent does it.
  if (fitPending_ && isVisible()) {
    fitPending_ = false;
    FitNotes();
  }
}

void CPreviewWnd::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The keys of the roll (zoom, Home, End, Space) work at once.
  setFocus(Qt::ActiveWindowFocusReason);
  LayOut();
  // The flag is cleared for good here, so showing the window again keeps the user's zoom.
  if (fitPending_) {
    fitPending_ = false;
    FitNotes();
  }
}

// Counts a song as at least one second, which also avoids dividing by zero. The canvas width takes
// over from the 2000 limit at about 8000 seconds: a four-hour song (14400 seconds) gets roughly
// 1111. The result is never below kMinPixelsPerSecond and SmallestScale() never above it, so the
// two are a valid pair for std::clamp.
double CPreviewWnd::LargestScale() const {
  const double seconds = std::max<std::uint32_t>(model_.lengthMs, 1000) / 1000.0;
  return std::max(kMinPixelsPerSecond,
                  std::min(kMaxPixelsPerSecond, (kMaxCanvasWidth - kMarginLeft - kMarginRight) / seconds));
}

// A 600-second song in a body 900 pixels wide gives 1.5; a 100-second one would fit at 9, so the
// usual minimum of 5 stands.
double CPreviewWnd::SmallestScale() const {
  const double seconds = std::max<std::uint32_t>(model_.lengthMs, 1000) / 1000.0;
  const double width = std::max(1.0, BodyRect().width());
  return std::max(0.01, std::min(kMinPixelsPerSecond, width / seconds));
}

void CPreviewWnd::SetSound(std::vector<std::uint8_t> velm) {
  playBar_->SetSong(std::move(velm), model_.noNotesWarning);
}

double CPreviewWnd::TitleBand() const { return scene_.rows.empty() ? kTitleHeight : scene_.rows.front().top; }

// What the scene holds below the key row, measured from the scene itself.
double CPreviewWnd::BottomBand() const {
  if (scene_.rows.empty()) return 0;
  return scene_.height - (scene_.rows.front().top + scene_.RowHeight());
}

// With 30 pixels of title, 50 below and a view 400 high, the body gets up to 320. A row of 500
// fills that and scrolls by the other 180; a row of 200 makes the body 200 high and the bands move
// up under it.
QRectF CPreviewWnd::BodyRect() const {
  const QWidget* view = scroll_->viewport();
  const double top = TitleBand();
  // No taller than the keys: the time axis and the legend follow the row.
  const double height = std::clamp(view->height() - top - BottomBand(), 0.0, scene_.RowHeight());
  return {kMarginLeft, top, std::max(0.0, view->width() - kMarginLeft), height};
}

void CPreviewWnd::LayOut() {
  RollLayoutOptions options;
  options.pixelsPerSecond = pixelsPerSecond_;
  options.problems = false;  // the problem pane lists them
  options.keyHeight = keyHeight_;
  if (keyHeight_ <= 0) {
    // Fitted: the keys fill the height the still bands leave.
    scene_ = LayOutRoll(model_, options);
    const int keys = scene_.highKey - scene_.lowKey + 1;
    const double room = std::max(kMinBodyHeight, scroll_->viewport()->height() - TitleBand() - BottomBand());
    // Rounded down to whole pixels so the keys do not outgrow the room: 61 keys in 400 pixels get
    // 6 each. At the lower limit of 2 they may still be taller than the view, and the vertical bar
    // covers the rest.
    options.keyHeight = std::clamp(std::floor(room / keys), kMinKeyHeight, kMaxKeyHeight);
  }
  scene_ = LayOutRoll(model_, options);
  UpdateScrollRanges();
  scroll_->viewport()->update();
}

void CPreviewWnd::UpdateScrollRanges() {
  const QRectF body = BodyRect();
  QScrollBar* h = scroll_->horizontalScrollBar();
  QScrollBar* v = scroll_->verticalScrollBar();
  // The range is what does not fit: 5000 pixels of roll behind a body of 800 give 0 to 4200, and a
  // roll that fits gives 0 to 0. A bar whose value falls outside its new range moves it inside by
  // itself.
  h->setRange(0, std::max(0, static_cast<int>(std::ceil(scene_.width - kMarginLeft - body.width()))));
  // Nine tenths of the body, so a page step keeps some of the old view in sight.
  h->setPageStep(std::max(1, static_cast<int>(body.width() * 0.9)));
  h->setSingleStep(static_cast<int>(kPixelsPerNotch / 3));
  v->setRange(0, std::max(0, static_cast<int>(std::ceil(scene_.RowHeight() - body.height()))));
  v->setPageStep(std::max(1, static_cast<int>(body.height() * 0.9)));
  v->setSingleStep(static_cast<int>(std::max(1.0, scene_.keyHeight)));
}

// Scene x already includes the left margin, so it shifts by the bar alone. With a row present, its
// top equals TitleBand() and y likewise shifts by the bar alone. ViewToScene is the exact inverse;
// change both together.
QPointF CPreviewWnd::SceneToView(QPointF p) const {
  const double top = scene_.rows.empty() ? 0 : scene_.rows.front().top;
  return {p.x() - scroll_->horizontalScrollBar()->value(),
          p.y() - top + TitleBand() - scroll_->verticalScrollBar()->value()};
}

QPointF CPreviewWnd::ViewToScene(QPointF p) const {
  const double top = scene_.rows.empty() ? 0 : scene_.rows.front().top;
  return {p.x() + scroll_->horizontalScrollBar()->value(),
          p.y() - TitleBand() + top + scroll_->verticalScrollBar()->value()};
}

std::uint32_t CPreviewWnd::FirstVisibleMs() const {
  const double x = scroll_->horizontalScrollBar()->value();
  // Bar value 0 puts time 0 at the body's left edge; at 100 pixels per second a value of 500 is
  // 5000 ms.
  return static_cast<std::uint32_t>(std::max(0.0, x * 1000.0 / pixelsPerSecond_));
}

std::uint32_t CPreviewWnd::LastVisibleMs() const {
  const double x = scroll_->horizontalScrollBar()->value() + BodyRect().width();
  // Capped before the cast, because converting a double too large for the integer type is
  // undefined. The result can lie past the song's end when the roll is narrower than the body.
  return static_cast<std::uint32_t>(std::min<double>(std::max(0.0, x * 1000.0 / pixelsPerSecond_), UINT32_MAX));
}

void CPreviewWnd::SetPixelsPerSecond(double pixelsPerSecond, std::optional<double> anchorX) {
  pixelsPerSecond = std::clamp(pixelsPerSecond, SmallestScale(), LargestScale());
  // At either limit nothing is laid out again, so further zooming does not shift the view.
  if (pixelsPerSecond == pixelsPerSecond_) return;
  QScrollBar* bar = scroll_->horizontalScrollBar();
  const QRectF body = BodyRect();
  // The view x that keeps its time: the anchor, or the middle of the body.
  const double at = std::clamp(anchorX.value_or(body.center().x()), body.left(), body.right()) - body.left();
  // With the bar at 400, the anchor 200 pixels into the body and a scale of 100, the anchored time
  // is 6000 ms. At 125 that time lies at 750, so the bar is set to 550 and the time stays under
  // the anchor.
  const double ms = std::max(0.0, (bar->value() + at) * 1000.0 / pixelsPerSecond_);
  pixelsPerSecond_ = pixelsPerSecond;
  // Must come before setValue: the bar would otherwise cut the new value to the old scale's range.
  LayOut();
  bar->setValue(static_cast<int>(std::lround(ms * pixelsPerSecond_ / 1000.0 - at)));
}

void CPreviewWnd::FitSpan(std::uint32_t fromMs, std::uint32_t toMs) {
  const double width = BodyRect().width();
  if (width <= 0) return;
  // `toMs` must not be before `fromMs`, or the unsigned difference wraps. Spans under a second are
  // shown as one second. From 2000 to 18000 ms in 800 pixels gives a scale of 50 and a scroll
  // position of 100.
  const double seconds = std::max<std::uint32_t>(toMs - fromMs, 1000) / 1000.0;
  const double scale = std::clamp(width / seconds, SmallestScale(), LargestScale());
  pixelsPerSecond_ = scale;
  LayOut();
  ScrollToMs(fromMs);
}

void CPreviewWnd::ScrollToMs(std::uint32_t ms) {
  scroll_->horizontalScrollBar()->setValue(static_cast<int>(std::lround(ms * pixelsPerSecond_ / 1000.0)));
}

void CPreviewWnd::FitSong() { FitSpan(0, std::max<std::uint32_t>(model_.lengthMs, 1000)); }

void CPreviewWnd::FitNotes() {
  if (model_.notes.empty()) {
    FitSong();
    return;
  }
  std::uint32_t from = UINT32_MAX, to = 0;
  // Context notes are not counted. The end is added up in 64 bits and capped, so a late start with
  // a long length cannot wrap round to a small number.
  for (const RollNote& n : model_.notes) {
    from = std::min(from, n.startMs);
    to = std::max<std::uint32_t>(
        to, static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{n.startMs} + n.lengthMs, UINT32_MAX)));
  }
  FitSpan(from, std::max(to, from + 1));
}

void CPreviewWnd::ZoomKeys(double factor, std::optional<double> anchorY) {
  // Starts from the height in use, which may be the fitted one, since keyHeight_ is 0 until the
  // first zoom.
  const double now = scene_.keyHeight;
  const double next = std::clamp(now * factor, kMinKeyHeight, kMaxKeyHeight);
  if (next == now) return;
  QScrollBar* bar = scroll_->verticalScrollBar();
  const QRectF body = BodyRect();
  const double at = std::clamp(anchorY.value_or(body.center().y()), body.top(), body.bottom()) - body.top();
  // The anchor's distance from the top, counted in keys, holds across the zoom: bar 100 and anchor
  // 50 at 10 pixels per key are 15 keys, so at 12.5 the bar goes to 138.
  const double keys = (bar->value() + at) / now;
  // Ends the fitting to the view's height; nothing sets this back to 0, so later resizes keep the
  // chosen height.
  keyHeight_ = next;
  LayOut();
  bar->setValue(static_cast<int>(std::lround(keys * next - at)));
}

void CPreviewWnd::SetPlayhead(std::optional<std::uint32_t> ms) {
  playhead_ = ms;
  scroll_->viewport()->update();
}

QString CPreviewWnd::ToolTipAt(QPointF point) const {
  const RollItem* item = scene_.NoteAt(point.x(), point.y());
  if (item == nullptr) return {};
  // The index counts in one of two lists, and the item's context flag tells which.
  const std::size_t i = static_cast<std::size_t>(item->note);
  const std::string text =
      item->context ? ContextNoteDescription(model_.context[i]) : NoteDescription(model_, model_.notes[i]);
  return QString::fromStdString(text);
}

void CPreviewWnd::PaintView(QPainter& painter) const {
  const QWidget* view = scroll_->viewport();
  const double width = view->width(), height = view->height();
  painter.fillRect(QRectF(0, 0, width, height), QColor(kBackgroundColour.r, kBackgroundColour.g, kBackgroundColour.b));
  if (!scene_.refusal.empty()) {
    // Past a ceiling of the roll (its length, rows or shapes): why, in place
    // of the picture.
    painter.setPen(QColor(kWarningColour.r, kWarningColour.g, kWarningColour.b));
    painter.drawText(QRectF(12, 12, std::max(0.0, width - 24), std::max(0.0, height - 24)), Qt::TextWordWrap,
                     "Not shown: " + QString::fromStdString(scene_.refusal));
    return;
  }
  if (scene_.rows.empty()) return;
  const double sx = scroll_->horizontalScrollBar()->value();
  const double sy = scroll_->verticalScrollBar()->value();
  const QRectF body = BodyRect();
  const double rowTop = scene_.rows.front().top;
  const double rowBottom = rowTop + scene_.RowHeight();
  // Scene y of the body's top edge, and the shift of the bands below it.
  const double dy = body.top() - rowTop - sy;
  // With the row from 30 to 530, the body from 30 to 350 and the vertical bar at 100, dy is -100
  // and this is -180, which puts the time axis and legend right under the body.
  const double below = body.bottom() - rowBottom;

  // The clip is given in view pixels and set before the translation; PaintRoll gets the same
  // rectangle moved back into scene pixels.
  const auto paint = [&](RollLayer layer, const QRectF& clip, double tx, double ty) {
    painter.save();
    painter.setClipRect(clip);
    painter.translate(tx, ty);
    PaintRoll(painter, scene_, clip.translated(-tx, -ty), layer, dim_);
    painter.restore();
  };
  // The body shifts with both bars, the key axis with the vertical one, the time axis with the
  // horizontal one, and the title and legend with neither.
  paint(RollLayer::kBody, body, -sx, dy);
  if (playhead_) {
    if (const auto point = scene_.PointAt(*playhead_)) {
      painter.save();
      painter.setClipRect(body);
      painter.setPen(QPen(QColor(kTextColour.r, kTextColour.g, kTextColour.b), 2));
      const double x = point->x - sx;
      painter.drawLine(QPointF(x, body.top()), QPointF(x, body.bottom()));
      painter.restore();
    }
  }
  // Key labels may reach half a line past the row's edges.
  paint(RollLayer::kKeyAxis, QRectF(0, body.top() - 6, kMarginLeft, body.height() + 12), 0, dy);
  // Time labels may reach a little left of the plot.
  paint(RollLayer::kTimeAxis, QRectF(kMarginLeft - 16, body.bottom(), width, kTimeLabelHeight), -sx, below);
  paint(RollLayer::kTitle, QRectF(0, 0, width, body.top()), 0, 0);
  paint(RollLayer::kLegend, QRectF(0, body.bottom() + kTimeLabelHeight, width, height), 0, below);
}

void CPreviewWnd::Wheel(QWheelEvent* event) {
  // Some systems turn Shift+wheel into a sideways wheel themselves.
  const QPoint angle = event->angleDelta();
  // Touchpads and fine wheels send less than a whole notch, so this is a fraction and is rounded
  // only once it has become pixels.
  const double notches = (angle.y() != 0 ? angle.y() : angle.x()) / kWheelStep;
  if (notches == 0) return;
  const Qt::KeyboardModifiers mods = event->modifiers();
  const QPointF at = event->position();
  // Both modifiers are tested first, since the Ctrl branch below would take this case too.
  if ((mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier)) {
    ZoomKeys(std::pow(kZoomStep, notches), at.y());
  } else if (mods & Qt::ControlModifier) {
    // A power of the step makes equal turns up and down cancel out: two notches in multiply the
    // scale by 1.5625, two out divide it by the same, within the limits.
    SetPixelsPerSecond(pixelsPerSecond_ * std::pow(kZoomStep, notches), at.x());
  } else if (mods & Qt::ShiftModifier) {
    QScrollBar* bar = scroll_->verticalScrollBar();
    // Three keys a notch; turning the wheel up is positive and moves towards the top, hence the
    // subtraction.
    bar->setValue(bar->value() - static_cast<int>(std::lround(notches * 3 * scene_.keyHeight)));
  } else {
    QScrollBar* bar = scroll_->horizontalScrollBar();
    bar->setValue(bar->value() - static_cast<int>(std::lround(notches * kPixelsPerNotch)));
  }
  event->accept();
}

void CPreviewWnd::keyPressEvent(QKeyEvent* event) {
  // The shortcuts take these first; here for a key sent to the window alone.
  if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Close)) {
    close();
    return;
  }
  QScrollBar* h = scroll_->horizontalScrollBar();
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // Cases that return have handled the key; the others break and go on to QWidget, which marks the
  // event ignored. The bars limit values past either end.
  switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is Shift with the equals key, so zooming in works without Shift.
    case Qt::Key_Equal: ZoomIn(); return;
    case Qt::Key_Minus: ZoomOut(); return;
    case Qt::Key_0:
      // A plain 0 is not used here and is passed on.
      if (ctrl) {
        FitSong();
        return;
      }
      break;
    case Qt::Key_Space: playBar_->TogglePlay(); return;
    case Qt::Key_Home: h->setValue(h->minimum()); return;
    case Qt::Key_End: h->setValue(h->maximum()); return;
    case Qt::Key_PageUp: h->setValue(h->value() - h->pageStep()); return;
    case Qt::Key_PageDown: h->setValue(h->value() + h->pageStep()); return;
    case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); return;
    case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); return;
    case Qt::Key_Up: scroll_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Down: scroll_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    default: break;
  }
  QWidget::keyPressEvent(event);
}

void CPreviewWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Sizes set while the window is hidden, such as the one the constructor cuts to the screen, do
  // not replace the saved one.
  if (isVisible()) ProgramSettings().setValue(kSizeSetting, size());
}

bool CPreviewWnd::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip && watched == scroll_->viewport()) {
    auto* help = static_cast<QHelpEvent*>(event);
    // ViewToScene holds for the body only, so over the axes, title and legend the text is empty,
    // which also hides a tooltip still showing.
    const QString text = BodyRect().contains(help->pos()) ? ToolTipAt(ViewToScene(help->pos())) : QString();
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), WrappedToolTip(text), scroll_->viewport());
    // Handled even without a text, so the viewport does not process the event further.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orvanex
