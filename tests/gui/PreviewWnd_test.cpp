// The Preview window: the scene it paints, zoom, the tooltip of a note,
// the playhead and the size kept in the settings.
#include "gui/PreviewWnd.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "gui/ProgramSettings.h"

using orvanex::CPreviewWnd;
using orvanex::RollModel;
using orvanex::RollNote;

namespace {

RollModel TwoNoteSong() {
  RollModel model;
  model.fileName = "song.vlm";
  model.lengthMs = 20000;
  model.hasSequence = true;
  RollNote a;
  a.startMs = 1000;
  a.lengthMs = 500;
  a.key = 64;
  a.channel = 1;
  a.volume = 100;
  RollNote b = a;
  b.startMs = 15000;
  b.key = 60;
  b.channel = 0;
  b.kept = false;
  b.reason = "outside the window";
  model.notes = {a, b};
  model.channels[0].used = model.channels[1].used = true;
  return model;
}

// The middle of a note's item in the scene.
QPointF MiddleOf(const CPreviewWnd& window, int note) {
  for (const orvanex::RollItem& item : window.Scene().items)
    if (item.note == note && !item.context) return {item.rect.x + item.rect.w / 2, item.rect.y + item.rect.h / 2};
  return {-1, -1};
}

}  // namespace

class PreviewWndTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() { orvanex::ProgramSettings().remove(CPreviewWnd::kSizeSetting); }
  void TheSceneIsOneRowAtTheZoomsScale();
  void ZoomWithKeysAndCtrlWheelWithinLimits();
  void TheTooltipDescribesTheNoteUnderTheMouse();
  void ThePlayheadIsAHookThatRepaints();
  void TheSizeIsKeptInTheSettings();
  void ASongPastTheRollsCeilingIsNotLaidOut();
};

void PreviewWndTest::TheSceneIsOneRowAtTheZoomsScale() {
  CPreviewWnd window;
  window.SetModel(TwoNoteSong());
  QCOMPARE(window.windowTitle(), QString("Preview - song.vlm"));
  QCOMPARE(window.Scene().rows.size(), std::size_t{1});
  QCOMPARE(window.PixelsPerSecond(), CPreviewWnd::kDefaultPixelsPerSecond);
  // 20 s at 100 px/s between the margins.
  QCOMPARE(window.Canvas()->width(), 48 + 2000 + 16);
}

// A song of 49 days (the roll's times end at 2^32 - 1 ms) is past the
// roll's 24 hours: the window says why in place of the picture, with a
// canvas the size of its view, and zooming changes nothing of that.
void PreviewWndTest::ASongPastTheRollsCeilingIsNotLaidOut() {
  CPreviewWnd window;
  RollModel model = TwoNoteSong();
  model.lengthMs = UINT32_MAX;
  model.notes[1].startMs = UINT32_MAX - 1000;
  window.SetModel(model);
  QVERIFY(window.Scene().refusal.find("longer than a roll can show (24 h 00 min)") != std::string::npos);
  QVERIFY(window.Scene().items.empty());
  QVERIFY(window.Canvas()->width() < 10000);
  QTest::keyClick(&window, Qt::Key_Plus);
  QVERIFY(window.Scene().items.empty());
  window.Canvas()->grab();  // paints the message without a scene
}

void PreviewWndTest::ZoomWithKeysAndCtrlWheelWithinLimits() {
  CPreviewWnd window;
  window.SetModel(TwoNoteSong());
  window.show();
  QTest::keyClick(&window, Qt::Key_Plus);
  QCOMPARE(window.PixelsPerSecond(), 125.0);
  QCOMPARE(window.Canvas()->width(), 48 + 2500 + 16);
  QTest::keyClick(&window, Qt::Key_Minus);
  QTest::keyClick(&window, Qt::Key_Minus);
  QCOMPARE(window.PixelsPerSecond(), 80.0);

  const QPointF at(10, 10);
  QWheelEvent up(at, window.Canvas()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(window.Canvas(), &up);
  QCOMPARE(window.PixelsPerSecond(), 100.0);
  // Without Ctrl the wheel scrolls and the scale stays.
  QWheelEvent plain(at, window.Canvas()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(window.Canvas(), &plain);
  QCOMPARE(window.PixelsPerSecond(), 100.0);

  for (int i = 0; i < 40; ++i) window.ZoomIn();
  QCOMPARE(window.PixelsPerSecond(), CPreviewWnd::kMaxPixelsPerSecond);
  for (int i = 0; i < 80; ++i) window.ZoomOut();
  QCOMPARE(window.PixelsPerSecond(), CPreviewWnd::kMinPixelsPerSecond);

  // Three hours at 2000 px/s would be wider than a widget can be.
  RollModel longSong = TwoNoteSong();
  longSong.lengthMs = 3 * 3600 * 1000;
  window.SetModel(longSong);
  for (int i = 0; i < 80; ++i) window.ZoomIn();
  QVERIFY(window.PixelsPerSecond() < CPreviewWnd::kMaxPixelsPerSecond);
  QVERIFY(window.Canvas()->width() <= CPreviewWnd::kMaxCanvasWidth);
  QCOMPARE(window.Canvas()->width(), static_cast<int>(std::ceil(window.Scene().width)));
}

void PreviewWndTest::TheTooltipDescribesTheNoteUnderTheMouse() {
  CPreviewWnd window;
  window.SetModel(TwoNoteSong());
  QCOMPARE(window.ToolTipAt(MiddleOf(window, 0)),
           QString("E4 (key 64)\nChannel 2\nStart 1.000 s, length 0.500 s\nVolume 100\nQB-1: kept"));
  QCOMPARE(window.ToolTipAt(MiddleOf(window, 1)),
           QString("C4 (key 60)\nChannel 1\nStart 15.000 s, length 0.500 s\nVolume 100\n"
                   "QB-1: left out (outside the window)"));
  QCOMPARE(window.ToolTipAt(QPointF(2, 2)), QString());
  // After a zoom the notes are found where they are drawn now.
  window.ZoomIn();
  QVERIFY(window.ToolTipAt(MiddleOf(window, 1)).startsWith("C4 (key 60)"));
}

void PreviewWndTest::ThePlayheadIsAHookThatRepaints() {
  CPreviewWnd window;
  window.SetModel(TwoNoteSong());
  QVERIFY(!window.Playhead());
  window.SetPlayhead(5000);
  QCOMPARE(*window.Playhead(), 5000u);
  const auto point = window.Scene().PointAt(5000);
  QVERIFY(point);
  QCOMPARE(point->x, 48.0 + 500);
  const QImage image = window.Canvas()->grab().toImage();
  const int y = static_cast<int>(window.Scene().rows[0].top + 4);
  QCOMPARE(image.pixelColor(static_cast<int>(point->x), y),
           QColor(orvanex::kTextColour.r, orvanex::kTextColour.g, orvanex::kTextColour.b));
  window.SetPlayhead(std::nullopt);
  QVERIFY(!window.Playhead());
}

void PreviewWndTest::TheSizeIsKeptInTheSettings() {
  {
    CPreviewWnd window;
    QCOMPARE(window.size(), QSize(CPreviewWnd::kDefaultWidth, CPreviewWnd::kDefaultHeight));
    window.show();
    window.resize(640, 400);
  }
  CPreviewWnd again;
  QCOMPARE(again.size(), QSize(640, 400));
  orvanex::ProgramSettings().remove(CPreviewWnd::kSizeSetting);
}

QTEST_MAIN(PreviewWndTest)
#include "PreviewWnd_test.moc"
