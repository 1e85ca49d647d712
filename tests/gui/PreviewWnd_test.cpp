// The Preview window: the scene it paints, zoom, the tooltip of a note,
// the playhead and the size kept in the settings.
#include "gui/PreviewWnd.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "gui/PlayBar.h"
#include "gui/ProgramSettings.h"
#include "gui/RollPainter.h"

using orvanex::CPreviewWnd;
using orvanex::RollModel;
using orvanex::RollNote;

namespace {

// Runs a CPreviewWnd on small hand-made songs and checks what it lays out, paints, scrolls and
// stores. Each test builds a RollModel, hands it over with SetModel, then sends key or wheel
// events and reads Scene(), the scroll bars or grabbed pixels. Whether show() has run matters:
// before it the scale is the default 100 px/s, after it the view is fitted to the notes, so the
// expected numbers are either absolute or relative to the fitted scale. The saved window size
// would outlive a test, so it is removed before each one.
RollModel TwoNoteSong() {
  RollModel model;
  model.fileName = "song.vlm";
  // The song goes on for 4.5 s after the last note ends at 15.5 s, so fitting the notes and
  // showing the whole song give different ranges.
  model.lengthMs = 20000;
  model.hasSequence = true;
  RollNote a;
  a.startMs = 1000;
  a.lengthMs = 500;
  a.key = 64;
  // Channels count from 0 in the model; the tooltip shows this one as Channel 2.
  a.channel = 1;
  a.volume = 100;
  // The copy keeps the length of 500 ms and the volume of 100, so this note ends at 15500 ms.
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
  // Context items can carry a note's number too, so they are passed over and the note's own
  // rectangle is used.
  for (const orvanex::RollItem& item : window.Scene().items)
    if (item.note == note && !item.context) return {item.rect.x + item.rect.w / 2, item.rect.y + item.rect.h / 2};
  // Not found: a point outside the scene, where no note can lie.
  return {-1, -1};
}

}  // namespace

// Qt Test runs each private slot as a test, except initTestCase, which runs once at the start, and
// init, which runs before every test.
class PreviewWndTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Test mode makes QStandardPaths answer with separate locations, so paths taken from it do not
  // lead to the user's own files.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  // A failed QVERIFY or QCOMPARE returns from its test at once and skips the clean-up at the end,
  // so the saved size is removed here as well.
  void init() { orvanex::ProgramSettings().remove(CPreviewWnd::kSizeSetting); }
  void TheSceneIsOneRowAtTheZoomsScale();
  void ZoomWithKeysAndCtrlWheelWithinLimits();
  void TheTooltipDescribesTheNoteUnderTheMouse();
  void ThePlayheadIsAHookThatRepaints();
  void TheSizeIsKeptInTheSettings();
  void ASavedSizeLargerThanTheScreenIsCutToIt();
  void PlacedClearOfTheChannelRow();
  void EscAndCtrlWCloseIt();
  void EveryProblemIsReadableAndPlaySaysWhyItIsOff();
  void TitleKeysAndLegendStayWhileTheNotesScroll();
  void ItOpensFittedToTheChosenNotes();
  void WheelKeysAndZoomAtThePointer();
  void TheKeysFillTheHeightAndZoom();
  void ALongTitleEndsInAnEllipsis();
  void ThePlayBarStaysUsableAtTheSmallestWidth();
  void TheRollDimsTheNotesTheChosenModeDoesNotPlay();
  void ASongPastTheRollsCeilingIsNotLaidOut();
};

void PreviewWndTest::TheSceneIsOneRowAtTheZoomsScale() {
  CPreviewWnd window;
  window.SetModel(TwoNoteSong());
  QCOMPARE(window.windowTitle(), QString("Preview - song.vlm"));
  QCOMPARE(window.Scene().rows.size(), std::size_t{1});
  // The window is not shown in this test, so no fit to the notes has replaced the default scale.
  QCOMPARE(window.PixelsPerSecond(), CPreviewWnd::kDefaultPixelsPerSecond);
  // 20 s at 100 px/s between the margins.
  QCOMPARE(window.Scene().width, 48.0 + 2000 + 16);
}

// A song of 49 days (the roll's times end at 2^32 - 1 ms) is past the
// roll's 24 hours: the window says why in place of the picture, and
// zooming changes nothing of that.
void PreviewWndTest::ASongPastTheRollsCeilingIsNotLaidOut() {
  CPreviewWnd window;
  RollModel model = TwoNoteSong();
  model.lengthMs = UINT32_MAX;
  // Starting 1000 ms below the maximum leaves room for the note's 500 ms: its end still fits in 32
  // bits and does not wrap to a small time.
  model.notes[1].startMs = UINT32_MAX - 1000;
  window.SetModel(model);
  QVERIFY(window.Scene().refusal.find("longer than a roll can show (24 h 00 min)") != std::string::npos);
  QVERIFY(window.Scene().items.empty());
  QTest::keyClick(&window, Qt::Key_Plus);
  QVERIFY(window.Scene().items.empty());
  window.View()->grab();  // paints the message without a scene
}

void PreviewWndTest::ZoomWithKeysAndCtrlWheelWithinLimits() {
  CPreviewWnd window;
  window.SetModel(TwoNoteSong());
  window.show();
  const double fitted = window.PixelsPerSecond();  // the notes, 1 s to 15.5 s, fill the view
  QTest::keyClick(&window, Qt::Key_Plus);
  // QCOMPARE allows doubles a tiny relative difference, so the order in which the factor 1.25 is
  // applied does not matter.
  QCOMPARE(window.PixelsPerSecond(), fitted * 1.25);
  // The time part is rounded up to whole pixels. With a fitted scale of 41.3 px/s the new one is
  // 51.625, 20 s take 1032.5 and so 1033 pixels, and the canvas is 48 + 1033 + 16 = 1097 wide.
  QCOMPARE(window.Scene().width, 48 + std::ceil(20 * fitted * 1.25) + 16);
  QTest::keyClick(&window, Qt::Key_Minus);
  QTest::keyClick(&window, Qt::Key_Minus);
  // One step in and two steps out leave a single step out.
  QCOMPARE(window.PixelsPerSecond(), fitted / 1.25);

  const QPointF at(200, 100);
  // One wheel notch away from the user: Qt counts in eighths of a degree, so 120 is 15 degrees.
  // The empty QPoint before it is the pixel delta, which a plain mouse wheel does not give.
  QWheelEvent up(at, window.View()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(window.View(), &up);
  // The notch takes back the one step out that the keys left, which also shows that keys and wheel
  // use the same factor.
  QCOMPARE(window.PixelsPerSecond(), fitted);
  // Without Ctrl the wheel scrolls and the scale stays.
  QWheelEvent plain(at, window.View()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(window.View(), &plain);
  QCOMPARE(window.PixelsPerSecond(), fitted);

  // Forty steps of 1.25 multiply the scale by about 7500, enough to pass the maximum from any
  // fitted scale here; the 80 steps out below multiply the other way by some 57 million and cross
  // the whole range.
  for (int i = 0; i < 40; ++i) window.ZoomIn();
  QCOMPARE(window.PixelsPerSecond(), CPreviewWnd::kMaxPixelsPerSecond);
  for (int i = 0; i < 80; ++i) window.ZoomOut();
  QCOMPARE(window.PixelsPerSecond(), CPreviewWnd::kMinPixelsPerSecond);

  // Three hours at 2000 px/s would be wider than a scroll range can be.
  RollModel longSong = TwoNoteSong();
  // 10800 s, which at 2000 px/s would take 21.6 million pixels.
  longSong.lengthMs = 3 * 3600 * 1000;
  window.SetModel(longSong);
  for (int i = 0; i < 80; ++i) window.ZoomIn();
  // For a long song the limit on the canvas width is reached before the limit on the scale.
  QVERIFY(window.PixelsPerSecond() < CPreviewWnd::kMaxPixelsPerSecond);
  QVERIFY(window.Scene().width <= CPreviewWnd::kMaxCanvasWidth);
  // Zoomed out all the way, the whole song fits.
  for (int i = 0; i < 200; ++i) window.ZoomOut();
  QCOMPARE(window.FirstVisibleMs(), 0u);
  QVERIFY(window.LastVisibleMs() >= longSong.lengthMs);
}

void PreviewWndTest::TheTooltipDescribesTheNoteUnderTheMouse() {
  CPreviewWnd window;
  window.SetModel(TwoNoteSong());
  // ToolTipAt takes scene coordinates, so it can be asked without showing the window. Key 64 is E4
  // because key 60 counts as C4.
  QCOMPARE(window.ToolTipAt(MiddleOf(window, 0)),
           QString("E4 (key 64)\nChannel 2\nStart 0:01.0, length 0.500 s\nVolume 100\nQB-1: kept"));
  QCOMPARE(window.ToolTipAt(MiddleOf(window, 1)),
           QString("C4 (key 60)\nChannel 1\nStart 0:15.0, length 0.500 s\nVolume 100\n"
                   "QB-1: left out (outside the window)"));
  // The point lies in the left margin of 48 pixels, where no note is drawn; the empty string means
  // no tooltip.
  QCOMPARE(window.ToolTipAt(QPointF(2, 2)), QString());
  // After a zoom the notes are found where they are drawn now.
  window.ZoomIn();
  // MiddleOf reads the scene again, so it gives the position after the zoom. A lookup still using
  // the old layout would miss the note, which has moved to the right.
  QVERIFY(window.ToolTipAt(MiddleOf(window, 1)).startsWith("C4 (key 60)"));
}

void PreviewWndTest::ThePlayheadIsAHookThatRepaints() {
  CPreviewWnd window;
  window.SetModel(TwoNoteSong());
  // The playhead is optional and starts out empty, which differs from standing at 0 ms.
  QVERIFY(!window.Playhead());
  window.SetPlayhead(5000);
  QCOMPARE(*window.Playhead(), 5000u);
  const auto point = window.Scene().PointAt(5000);
  QVERIFY(point);
  // 5 s at the default 100 px/s are 500 pixels, counted from the left margin of 48.
  QCOMPARE(point->x, 48.0 + 500);
  window.show();  // fitted now: the same time, elsewhere
  const auto fitted = window.Scene().PointAt(5000);
  QVERIFY(fitted);
  // Only the x of this point is used below; its y just has to lie within the row.
  const QPointF shown = window.SceneToView(QPointF(fitted->x, window.Scene().rows[0].top + 4));
  // grab() paints the view into a picture right away, so the test need not wait for a repaint to
  // be scheduled.
  const QImage image = window.View()->grab().toImage();
  QCOMPARE(image.pixelColor(static_cast<int>(shown.x()), static_cast<int>(window.BodyRect().top() + 4)),
           QColor(orvanex::kTextColour.r, orvanex::kTextColour.g, orvanex::kTextColour.b));
  window.SetPlayhead(std::nullopt);
  QVERIFY(!window.Playhead());
}

void PreviewWndTest::TheSizeIsKeptInTheSettings() {
  {
    // The inner block ends this window before the next one is built, so the second can learn of
    // 640 x 400 only through the settings.
    CPreviewWnd window;
    // The default, within the screen (the test platform's is small).
    const QSize room = window.screen()->availableGeometry().size() - CPreviewWnd::kFrameAllowance;
    // boundedTo takes the smaller width and the smaller height separately, so one side can be cut
    // while the other keeps its default.
    QCOMPARE(window.size(), QSize(CPreviewWnd::kDefaultWidth, CPreviewWnd::kDefaultHeight).boundedTo(room));
    window.show();
    window.resize(640, 400);
  }
  CPreviewWnd again;
  QCOMPARE(again.size(), QSize(640, 400));
  orvanex::ProgramSettings().remove(CPreviewWnd::kSizeSetting);
}

void PreviewWndTest::ASavedSizeLargerThanTheScreenIsCutToIt() {
  // As saved at twice the scale on a large screen.
  orvanex::ProgramSettings().setValue(CPreviewWnd::kSizeSetting, QSize(3800, 2100));
  // The size has to be in the settings before this line: a new window takes it up when it is
  // built.
  CPreviewWnd window;
  window.show();
  const QRect screen = window.screen()->availableGeometry();
  QVERIFY(window.width() < screen.width());
  QVERIFY(window.height() < screen.height());
  // A window shrunk to almost nothing would pass the two checks above; this one shows that the
  // size was cut to the screen and no further.
  QVERIFY(window.width() > screen.width() / 2);
  orvanex::ProgramSettings().remove(CPreviewWnd::kSizeSetting);
}

void PreviewWndTest::PlacedClearOfTheChannelRow() {
  // Small enough to fit above or below the row even on a small screen.
  orvanex::ProgramSettings().setValue(CPreviewWnd::kSizeSetting, QSize(500, 200));
  CPreviewWnd window;
  const QRect screen = window.screen()->availableGeometry();
  struct Case {
    const char* name;
    QRect row;
  };
  // In the second case about 20 pixels remain under the row, too few for a window 200 high, so it
  // has to go above. In the third the row runs 200 pixels past the right edge, yet the window must
  // stay wholly on the screen.
  const Case cases[] = {
      {"room below", QRect(screen.left() + 20, screen.top() + 100, 300, 60)},
      {"room above only", QRect(screen.left() + 20, screen.bottom() - 80, 300, 60)},
      {"row at the right edge", QRect(screen.right() - 100, screen.top() + 100, 300, 60)},
  };
  for (const Case& c : cases) {
    window.PlaceClearOf(c.row);
    // The frame is compared and not just the contents, since the title bar could cover the row
    // too.
    QVERIFY2(!window.frameGeometry().intersects(c.row), c.name);
    QVERIFY2(screen.contains(window.frameGeometry()), c.name);
  }
  orvanex::ProgramSettings().remove(CPreviewWnd::kSizeSetting);
}

void PreviewWndTest::EscAndCtrlWCloseIt() {
  for (const QKeyCombination keys :
       {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
    // Each combination gets a window of its own, as the one before has been closed.
    CPreviewWnd window;
    window.SetModel(TwoNoteSong());
    window.show();
    // Waits until the platform has put the window on the screen, so the key goes to a window that
    // is really open.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QTest::keyClick(&window, keys.key(), keys.keyboardModifiers());
    QVERIFY(!window.isVisible());
  }
}

void PreviewWndTest::EveryProblemIsReadableAndPlaySaysWhyItIsOff() {
  RollModel model;
  model.fileName = "broken.vlm";
  const std::string first =
      "at byte 4: the \"MMMD\" chunk claims 4096 bytes, but the file holds only 200 after its "
      "header, so nothing past byte 208 can be read";
  model.problems = {first, "second problem", "third problem", "fourth problem", "fifth problem"};
  CPreviewWnd window;
  window.resize(360, 400);  // narrower than the first problem
  window.SetModel(model);
  // An empty sound leaves nothing to play, so the button must be off and its tooltip must give the
  // reason.
  window.SetSound({});
  window.show();
  // The pointer is used again after the second SetModel, so the window has to hide this very pane
  // and not replace it.
  QPlainTextEdit* pane = window.ProblemPane();
  QVERIFY(pane->isVisible());
  // All five, whole, wrapped to the window and selectable.
  QCOMPARE(pane->toPlainText(),
           QString::fromStdString(first) + "\nsecond problem\nthird problem\nfourth problem\nfifth problem");
  QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QVERIFY(pane->textInteractionFlags() & Qt::TextSelectableByMouse);
  QVERIFY(pane->width() <= window.width());
  // The roll no longer draws them, cut to its own width.
  for (const orvanex::RollItem& item : window.Scene().items) QVERIFY(item.text.find("problem") == std::string::npos);
  QVERIFY(!window.PlayBar()->PlayButton()->isEnabled());
  // Two reasons are accepted: the first problem, known by its \"MMMD\", or, on a machine without
  // sound output, the absent audio device.
  QVERIFY(window.PlayBar()->PlayButton()->toolTip().contains("MMMD") ||
          window.PlayBar()->PlayButton()->toolTip().contains("audio device"));
  // A readable song hides the pane.
  window.SetModel(TwoNoteSong());
  QVERIFY(!pane->isVisible());
}

// A minute of notes, one every two seconds, from C2 to B6.
RollModel MinuteSong() {
  // Starting from the two-note song keeps its file name and the used flags of channels 0 and 1,
  // which the notes below alternate between.
  RollModel model = TwoNoteSong();
  model.lengthMs = 60000;
  model.notes.clear();
  for (int i = 0; i < 30; ++i) {
    RollNote n;
    n.startMs = static_cast<std::uint32_t>(i) * 2000;
    n.lengthMs = 1500;
    // 7 and 60 share no factor, so the 30 keys all differ. They wrap around: i = 8 gives 36 + 56 =
    // 92, i = 9 gives 36 + 3 = 39; the lowest is 36 (i = 0) and the highest 95 (i = 17).
    n.key = 36 + (i * 7) % 60;
    n.channel = i % 2;
    n.volume = 100;
    model.notes.push_back(n);
  }
  return model;
}

void PreviewWndTest::TitleKeysAndLegendStayWhileTheNotesScroll() {
  CPreviewWnd window;
  window.resize(700, 420);
  window.SetModel(MinuteSong());
  window.show();
  window.ZoomKeys(3);  // taller than the view: the keys scroll too
  for (int i = 0; i < 4; ++i) window.ZoomIn();
  // A scroll bar cuts setValue to its maximum, so both ranges must have room for the 400 and 40
  // set below, or the pictures would not differ as expected.
  QVERIFY(window.ScrollArea()->horizontalScrollBar()->maximum() > 500);
  QVERIFY(window.ScrollArea()->verticalScrollBar()->maximum() > 50);
  const QRectF body = window.BodyRect();
  const int viewWidth = window.View()->width();
  // The four rectangles are the bands around the notes in view coordinates: title above, legend
  // below the time labels, keys to the left and times underneath. They are fixed once, before
  // scrolling, so equal pixels in them mean that the band stood still.
  const QRect title(0, 0, viewWidth, static_cast<int>(body.top()));
  const QRect legend(0, static_cast<int>(body.bottom() + orvanex::kTimeLabelHeight), viewWidth,
                     window.View()->height() - static_cast<int>(body.bottom() + orvanex::kTimeLabelHeight));
  const QRect keys(0, static_cast<int>(body.top()), static_cast<int>(body.left()), static_cast<int>(body.height()));
  const QRect times(static_cast<int>(body.left()), static_cast<int>(body.bottom()),
                    viewWidth - static_cast<int>(body.left()), static_cast<int>(orvanex::kTimeLabelHeight));
  // Three pictures, each one scroll apart: the first two differ only in time, the last two only in
  // keys, so each axis can be checked on its own.
  const QImage before = window.View()->grab().toImage();
  window.ScrollArea()->horizontalScrollBar()->setValue(400);  // time only
  const QImage acrossTime = window.View()->grab().toImage();
  window.ScrollArea()->verticalScrollBar()->setValue(40);  // and keys
  const QImage acrossKeys = window.View()->grab().toImage();
  QVERIFY(acrossKeys.copy(title) == before.copy(title));
  QVERIFY(acrossKeys.copy(legend) == before.copy(legend));
  QVERIFY(acrossTime.copy(keys) == before.copy(keys));        // the key axis stays across time
  QVERIFY(acrossKeys.copy(keys) != acrossTime.copy(keys));    // and follows the keys
  QVERIFY(acrossKeys.copy(times) == acrossTime.copy(times));  // the time axis stays across keys
  QVERIFY(acrossTime.copy(times) != before.copy(times));      // and follows the time
  // The still bands hold something: the title's text, the legend's swatches.
  const auto inked = [](const QImage& image) {
    // Lightness runs from 0 for black to 255 for white. One dark pixel is enough; without this
    // check two blank bands would also count as unchanged.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y).lightness() < 128) return true;
    return false;
  };
  QVERIFY(inked(before.copy(title)));
  QVERIFY(inked(before.copy(legend)));
}

void PreviewWndTest::ItOpensFittedToTheChosenNotes() {
  RollModel model = MinuteSong();
  // The chosen channels start at 14.8 s and end at 40 s.
  model.notes.erase(std::remove_if(model.notes.begin(), model.notes.end(),
                                   [](const RollNote& n) { return n.startMs < 14800 || n.startMs > 38000; }),
                    model.notes.end());
  // The starts left are 16000 to 38000 in steps of 2000. Moving the first to 14800 takes the left
  // edge off those steps; the last note ends at 38000 + 1500 = 39500 ms.
  model.notes.front().startMs = 14800;
  CPreviewWnd window;
  window.SetModel(model);
  window.show();
  // The cast comes before the subtraction because the time is unsigned: a value just under 14800
  // would otherwise wrap to a huge one.
  QVERIFY(std::abs(static_cast<double>(window.FirstVisibleMs()) - 14800) < 20);
  // The right edge depends on whole pixels: 24.7 s over 700 pixels are about 35 ms each, so 200 ms
  // allow for a few of them.
  QVERIFY(std::abs(static_cast<double>(window.LastVisibleMs()) - 39500) < 200);
  // Ctrl+0 shows the whole song.
  QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
  QCOMPARE(window.FirstVisibleMs(), 0u);
  QVERIFY(window.LastVisibleMs() >= 59900);
}

void PreviewWndTest::WheelKeysAndZoomAtThePointer() {
  CPreviewWnd window;
  window.resize(700, 420);
  window.SetModel(MinuteSong());
  window.show();
  window.ZoomKeys(3);
  for (int i = 0; i < 3; ++i) window.ZoomIn();
  QScrollBar* h = window.ScrollArea()->horizontalScrollBar();
  QScrollBar* v = window.ScrollArea()->verticalScrollBar();
  // Both bars start away from their ends, so a step either way shows and is not cut off.
  h->setValue(300);
  v->setValue(30);
  const auto wheel = [&](QPointF at, int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent e(at, window.View()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(window.View(), &e);
  };
  // Off the centre on purpose: a zoom around the centre would move the time here by 30 pixels, far
  // beyond the tolerance below.
  const QPointF at = window.BodyRect().center() + QPointF(120, 0);
  wheel(at, -120, Qt::NoModifier);  // down: later in time
  QVERIFY(h->value() > 300);
  QCOMPARE(v->value(), 30);
  wheel(at, -120, Qt::ShiftModifier);  // down the keys
  QVERIFY(v->value() > 30);
  // Ctrl+wheel: the time under the pointer stays under it.
  const double msBefore = window.ViewToScene(at).x() - orvanex::kMarginLeft;
  // Pixels from the margin divided by the scale give seconds: 200 pixels at 50 px/s are 4 s, or
  // 4000 ms.
  const double ms = msBefore * 1000 / window.PixelsPerSecond();
  wheel(at, 120, Qt::ControlModifier);
  // Scroll positions are whole pixels, so the time may be off by one pixel's worth and 1 ms more:
  // 21 ms at 50 px/s.
  QVERIFY(std::abs((window.ViewToScene(at).x() - orvanex::kMarginLeft) * 1000 / window.PixelsPerSecond() - ms) <
          1000 / window.PixelsPerSecond() + 1);
  // Home, End and the page keys.
  QTest::keyClick(&window, Qt::Key_End);
  QCOMPARE(h->value(), h->maximum());
  QTest::keyClick(&window, Qt::Key_Home);
  QCOMPARE(h->value(), 0);
  QTest::keyClick(&window, Qt::Key_PageDown);
  QCOMPARE(h->value(), h->pageStep());
  // A page must move by a good part of the visible time, not by a token step.
  QVERIFY(h->pageStep() > window.BodyRect().width() / 2);
  QTest::keyClick(&window, Qt::Key_PageUp);
  QCOMPARE(h->value(), 0);
}

void PreviewWndTest::TheKeysFillTheHeightAndZoom() {
  CPreviewWnd window;
  window.resize(700, 900);
  window.SetModel(MinuteSong());
  window.show();
  // C2 to B6, 60 keys, in the height the title, time axis and legend leave.
  const double room = window.View()->height() - window.BodyRect().top() -
                      (window.Scene().height - window.Scene().rows[0].top - window.Scene().RowHeight());
  // The room is the view's height less the title above the row and whatever the scene holds below
  // the row.
  QVERIFY(window.Scene().RowHeight() <= room);
  // Whole pixels per key leave less than one pixel unused for each of the 60 keys. With room for
  // 700, each key gets 11 and the row is 660 high.
  QVERIFY(window.Scene().RowHeight() > room - 60);
  QVERIFY(window.KeyHeight() >= 8);
  const double fitted = window.KeyHeight();
  const QPointF at = window.BodyRect().center();
  QWheelEvent e(at, window.View()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                Qt::ControlModifier | Qt::ShiftModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window.View(), &e);
  QVERIFY(window.KeyHeight() > fitted);
  // Once the keys are taller than the fit, they no longer all show and the vertical bar gets a
  // range.
  QVERIFY(window.ScrollArea()->verticalScrollBar()->maximum() > 0);
}

void PreviewWndTest::ALongTitleEndsInAnEllipsis() {
  RollModel model = TwoNoteSong();
  // 304 characters in all, far wider than the window of 400 pixels.
  model.fileName = std::string(300, 'w') + ".vlm";
  CPreviewWnd window;
  window.resize(400, 300);
  window.SetModel(model);
  window.show();
  // This will point into the window's own item list, so nothing may lay the scene out again before
  // its last use.
  const orvanex::RollItem* title = nullptr;
  for (const orvanex::RollItem& item : window.Scene().items)
    if (item.layer == orvanex::RollLayer::kTitle) title = &item;
  QVERIFY(title != nullptr);
  // The scene keeps the whole title; it is cut for the width left between its x and the view's
  // right edge.
  const QString shown = orvanex::FittedText(*title, window.View()->width() - title->rect.x);
  QVERIFY(shown.endsWith(QChar(0x2026)));
  QVERIFY(shown.size() < 100);
}

void PreviewWndTest::ThePlayBarStaysUsableAtTheSmallestWidth() {
  CPreviewWnd window;
  window.SetModel(TwoNoteSong());
  window.show();
  window.resize(window.minimumSize());
  // Lets pending resize and layout events run, as the controls' geometry may otherwise still be
  // that of the larger window.
  QApplication::processEvents();
  QVERIFY(window.width() <= 480);
  QVERIFY(window.PlayBar()->VolumeSlider()->width() >= 80);
  QVERIFY(window.PlayBar()->PlayButton()->width() >= window.PlayBar()->PlayButton()->minimumSizeHint().width());
  QVERIFY(window.PlayBar()->NoteChoice()->width() >= 80);
  const QRect bar = window.PlayBar()->rect();
  for (const QWidget* control : std::initializer_list<const QWidget*>{
           window.PlayBar()->PlayButton(), window.PlayBar()->NoteChoice(), window.PlayBar()->VolumeSlider()})
    QVERIFY(bar.contains(control->geometry()));
}

void PreviewWndTest::TheRollDimsTheNotesTheChosenModeDoesNotPlay() {
  CPreviewWnd window;
  window.SetModel(TwoNoteSong());  // note 0 kept (channel 2), note 1 left out (channel 1)
  window.show();
  // A note's pixel `dx` into it, on its middle line or (edge) its top line.
  const auto colourAt = [&window](int note, double dx, bool edge = false) {
    for (const orvanex::RollItem& item : window.Scene().items) {
      if (item.note != note || item.context) continue;
      // Half a pixel below the top edge is the middle of the first row of pixels, where the
      // outline runs.
      const double y = edge ? item.rect.y + 0.5 : item.rect.y + item.rect.h / 2;
      const QPointF p = window.SceneToView(QPointF(item.rect.x + dx, y));
      // Every call grabs the view anew, so the colour is the one painted under the mode chosen at
      // that moment.
      return window.View()->grab().toImage().pixelColor(static_cast<int>(std::floor(p.x())),
                                                        static_cast<int>(std::floor(p.y())));
    }
    // An invalid colour equals none of the expected ones, so an absent note fails the comparison.
    return QColor();
  };
  const QColor kept = colourAt(0, 4);
  QCOMPARE(kept, QColor(orvanex::kChannelColours[1].r, orvanex::kChannelColours[1].g, orvanex::kChannelColours[1].b));
  // The left-out note's outline is its channel's colour (its top edge, away from the hatching's ends).
  QColor leftOutEdge;
  // Tries dx from 2 to 11 and stops at the first pixel in the channel's colour; if none has it,
  // the check after the loop fails.
  for (double dx = 2; dx < 12 && leftOutEdge != QColor(orvanex::kChannelColours[0].r, orvanex::kChannelColours[0].g,
                                                       orvanex::kChannelColours[0].b);
       ++dx)
    leftOutEdge = colourAt(1, dx, true);
  QCOMPARE(leftOutEdge,
           QColor(orvanex::kChannelColours[0].r, orvanex::kChannelColours[0].g, orvanex::kChannelColours[0].b));
  struct Case {
    int choice;
    orvanex::RollDim dim;
    bool keptFaint, leftOutFaint;
  };
  // Choice 0 comes last, so the way back from dimmed to undimmed is tested too.
  for (const Case& c : {Case{1, orvanex::RollDim::kLeftOut, false, true}, Case{2, orvanex::RollDim::kKept, true, false},
                        Case{0, orvanex::RollDim::kNone, false, false}}) {
    window.PlayBar()->NoteChoice()->setCurrentIndex(c.choice);
    QCOMPARE(window.Dimmed(), c.dim);
    // Faint: paler than the colour itself.
    QCOMPARE(colourAt(0, 4).lightness() > kept.lightness() + 40, c.keptFaint);
    // The pixel at the note's left edge may show its outline or the warning colour, so being paler
    // than either by more than 40 counts as faint.
    QCOMPARE(
        colourAt(1, 0.5).lightness() > leftOutEdge.lightness() + 40 ||
            colourAt(1, 0.5).lightness() >
                QColor(orvanex::kWarningColour.r, orvanex::kWarningColour.g, orvanex::kWarningColour.b).lightness() +
                    40,
        c.leftOutFaint);
  }
}

QTEST_MAIN(PreviewWndTest)
#include "PreviewWnd_test.moc"
