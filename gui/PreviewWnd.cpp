#include "gui/PreviewWnd.h"

#include <QEvent>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "gui/Cp932Text.h"
#include "gui/PlayBar.h"
#include "gui/ProgramSettings.h"
#include "gui/RollPainter.h"

namespace orvanex {

// The scrolled widget: as large as the scene, painting the exposed part.
class RollCanvas : public QWidget {
 public:
  explicit RollCanvas(CPreviewWnd& window) : QWidget(nullptr), window_(window) { setMouseTracking(true); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    window_.PaintCanvas(painter, event->rect());
  }

 private:
  CPreviewWnd& window_;
};

QString PreviewTitle(const RollModel& model) {
  const QString name =
      model.title.empty() ? QFile::decodeName(QByteArray::fromStdString(model.fileName)) : DecodeCp932(model.title);
  return "Preview - " + name;
}

CPreviewWnd::CPreviewWnd(QWidget* parent, std::unique_ptr<AudioOutput> output)
    : QWidget(parent, Qt::Window),
      scroll_(new QScrollArea(this)),
      canvas_(new RollCanvas(*this)),
      playBar_(new CPlayBar(output ? std::move(output) : SystemAudioOutput(), this)) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(playBar_);
  layout->addWidget(scroll_);
  // The playhead follows the sound and stays in view.
  playBar_->SetPlayheadListener([this](std::optional<std::uint32_t> ms) {
    SetPlayhead(ms);
    if (ms)
      if (const auto point = scene_.PointAt(*ms))
        scroll_->ensureVisible(static_cast<int>(point->x), static_cast<int>(scene_.rows[point->row].top), 80, 0);
  });
  scroll_->setWidget(canvas_);
  scroll_->setWidgetResizable(false);
  scroll_->setBackgroundRole(QPalette::Base);
  canvas_->installEventFilter(this);
  scroll_->viewport()->installEventFilter(this);
  setFocusPolicy(Qt::StrongFocus);
  const QSize size = ProgramSettings().value(kSizeSetting, QSize(kDefaultWidth, kDefaultHeight)).toSize();
  resize(size.isValid() && !size.isEmpty() ? size : QSize(kDefaultWidth, kDefaultHeight));
  LayOut();
}

CPreviewWnd::~CPreviewWnd() = default;

void CPreviewWnd::SetModel(RollModel model) {
  model_ = std::move(model);
  setWindowTitle(PreviewTitle(model_));
  pixelsPerSecond_ = std::min(pixelsPerSecond_, LargestScale());
  LayOut();
}

double CPreviewWnd::LargestScale() const {
  const double seconds = std::max<std::uint32_t>(model_.lengthMs, 1000) / 1000.0;
  return std::max(kMinPixelsPerSecond,
                  std::min(kMaxPixelsPerSecond, (kMaxCanvasWidth - kMarginLeft - kMarginRight) / seconds));
}

void CPreviewWnd::SetSound(std::vector<std::uint8_t> velm) { playBar_->SetSong(std::move(velm)); }

void CPreviewWnd::LayOut() {
  RollLayoutOptions options;
  options.pixelsPerSecond = pixelsPerSecond_;
  scene_ = LayOutRoll(model_, options);
  // Past a ceiling of the roll the window says why in place of the picture.
  if (!scene_.refusal.empty()) canvas_->resize(scroll_->viewport()->size());
  else canvas_->resize(static_cast<int>(std::ceil(scene_.width)), static_cast<int>(std::ceil(scene_.height)));
  canvas_->update();
}

void CPreviewWnd::SetPixelsPerSecond(double pixelsPerSecond) {
  pixelsPerSecond = std::clamp(pixelsPerSecond, kMinPixelsPerSecond, LargestScale());
  if (pixelsPerSecond == pixelsPerSecond_) return;
  QScrollBar* bar = scroll_->horizontalScrollBar();
  const double middle = bar->value() + scroll_->viewport()->width() / 2.0;
  const double ms = std::max(0.0, (middle - scene_.plotLeft) * 1000.0 / pixelsPerSecond_);
  pixelsPerSecond_ = pixelsPerSecond;
  LayOut();
  bar->setValue(
      static_cast<int>(scene_.plotLeft + ms * pixelsPerSecond_ / 1000.0 - scroll_->viewport()->width() / 2.0));
}

void CPreviewWnd::SetPlayhead(std::optional<std::uint32_t> ms) {
  playhead_ = ms;
  canvas_->update();
}

QString CPreviewWnd::ToolTipAt(QPointF point) const {
  const RollItem* item = scene_.NoteAt(point.x(), point.y());
  if (item == nullptr) return {};
  const std::size_t i = static_cast<std::size_t>(item->note);
  const std::string text =
      item->context ? ContextNoteDescription(model_.context[i]) : NoteDescription(model_, model_.notes[i]);
  return QString::fromStdString(text);
}

void CPreviewWnd::PaintCanvas(QPainter& painter, const QRect& exposed) const {
  if (!scene_.refusal.empty()) {
    painter.fillRect(exposed, QColor(kBackgroundColour.r, kBackgroundColour.g, kBackgroundColour.b));
    painter.setPen(QColor(kWarningColour.r, kWarningColour.g, kWarningColour.b));
    painter.drawText(QRect(QPoint(0, 0), canvas_->size()).adjusted(12, 12, -12, -12), Qt::TextWordWrap,
                     "Not shown: " + QString::fromStdString(scene_.refusal));
    return;
  }
  PaintRoll(painter, scene_, QRectF(exposed));
  if (!playhead_) return;
  if (const auto point = scene_.PointAt(*playhead_)) {
    const RollRow& row = scene_.rows[point->row];
    painter.setPen(QPen(QColor(kTextColour.r, kTextColour.g, kTextColour.b), 2));
    painter.drawLine(QPointF(point->x, row.top), QPointF(point->x, row.top + scene_.RowHeight()));
  }
}

void CPreviewWnd::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: ZoomIn(); return;
    case Qt::Key_Minus: ZoomOut(); return;
    case Qt::Key_Space: playBar_->TogglePlay(); return;
    default: QWidget::keyPressEvent(event);
  }
}

void CPreviewWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isVisible()) ProgramSettings().setValue(kSizeSetting, size());
}

bool CPreviewWnd::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && (watched == canvas_ || watched == scroll_->viewport())) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      if (wheel->angleDelta().y() > 0) ZoomIn();
      else if (wheel->angleDelta().y() < 0) ZoomOut();
      return true;
    }
  }
  if (event->type() == QEvent::ToolTip && watched == canvas_) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = ToolTipAt(help->pos());
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), text, canvas_);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orvanex
