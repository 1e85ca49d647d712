#include "gui/PreviewWnd.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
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
      problems_(new QPlainTextEdit(this)),
      scroll_(new QScrollArea(this)),
      canvas_(new RollCanvas(*this)),
      playBar_(new CPlayBar(output ? std::move(output) : SystemAudioOutput(), this)) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(playBar_);
  layout->addWidget(problems_);
  layout->addWidget(scroll_, 1);
  problems_->setObjectName("problems");
  problems_->setReadOnly(true);
  problems_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  problems_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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
  for (const QKeySequence& keys : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)}) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, &QWidget::close);
  }
  QSize size = ProgramSettings().value(kSizeSetting, QSize(kDefaultWidth, kDefaultHeight)).toSize();
  if (!size.isValid() || size.isEmpty()) size = QSize(kDefaultWidth, kDefaultHeight);
  // A size saved on a larger screen, or at a smaller scale, is cut to fit
  // this one with room for the window's frame.
  if (const QScreen* on = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(on->availableGeometry().size() - kFrameAllowance);
  resize(size);
  LayOut();
}

void CPreviewWnd::PlaceClearOf(const QRect& keepClear) {
  const QScreen* on = QGuiApplication::screenAt(keepClear.center());
  if (on == nullptr) on = screen();
  if (on == nullptr) return;
  const QRect free = on->availableGeometry();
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
  const int left = std::clamp(keepClear.left(), free.left(), std::max(free.left(), free.right() + 1 - outer.width()));
  top = std::clamp(top, free.top(), std::max(free.top(), free.bottom() + 1 - outer.height()));
  move(left, top);
}

CPreviewWnd::~CPreviewWnd() = default;

void CPreviewWnd::SetModel(RollModel model) {
  model_ = std::move(model);
  setWindowTitle(PreviewTitle(model_));
  QStringList lines;
  for (const std::string& problem : model_.problems) lines << QString::fromStdString(problem);
  problems_->setPlainText(lines.join('\n'));
  problems_->setVisible(!lines.isEmpty());
  // Up to five lines at once; more scroll.
  const int lineHeight = problems_->fontMetrics().lineSpacing();
  problems_->setFixedHeight(lineHeight * static_cast<int>(std::min<qsizetype>(lines.size() + 1, 5)) + 8);
  playBar_->SetNoSongReason(lines.isEmpty() ? QString() : lines.front());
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
  options.problems = false;  // the problem pane lists them
  scene_ = LayOutRoll(model_, options);
  canvas_->resize(static_cast<int>(std::ceil(scene_.width)), static_cast<int>(std::ceil(scene_.height)));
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
  PaintRoll(painter, scene_, QRectF(exposed));
  if (!playhead_) return;
  if (const auto point = scene_.PointAt(*playhead_)) {
    const RollRow& row = scene_.rows[point->row];
    painter.setPen(QPen(QColor(kTextColour.r, kTextColour.g, kTextColour.b), 2));
    painter.drawLine(QPointF(point->x, row.top), QPointF(point->x, row.top + scene_.RowHeight()));
  }
}

void CPreviewWnd::keyPressEvent(QKeyEvent* event) {
  // The shortcuts take these first; here for a key sent to the window alone.
  if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Close)) {
    close();
    return;
  }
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
    else QToolTip::showText(help->globalPos(), WrappedToolTip(text), canvas_);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orvanex
