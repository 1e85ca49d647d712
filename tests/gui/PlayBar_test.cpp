// The Preview window's player, offscreen: without an audio device Play is
// disabled with its tooltip; with a fake audio output, Play moves the
// playhead over the roll and Stop takes it away.
#include "gui/PlayBar.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "audio/SmfSynth.h"
#include "audio/SongSound.h"
#include "audio/SoundFont.h"
#include "gui/PreviewWnd.h"
#include "pipeline/DefaultVoiceConverter.h"
#include "roll/RollModel.h"
#include "tests/support/SmfBuilder.h"

using orvanex::AudioOutput;
using orvanex::CPlayBar;
using orvanex::CPreviewWnd;

namespace {

// An output whose clock the test moves: what it has "played" is what the
// test says, and it pulls one block from the synthesiser per advance, as a
// device would.
class FakeOutput : public AudioOutput {
 public:
  // Lives outside the output, because the window takes ownership of the output and the test still
  // has to steer and read it. The output keeps a reference, so every test declares the State
  // before the window.
  struct State {
    bool available = true;
    bool started = false;
    std::uint64_t playedMs = 0;
    bool finished = false;
    // Not owned; set from Start() to Stop() and null otherwise.
    orvanex::SmfSynth* synth = nullptr;
  };
  explicit FakeOutput(State& state) : state_(state) {}
  [[nodiscard]] bool Available() const override { return state_.available; }
  bool Start(orvanex::SmfSynth& synth) override {
    state_.started = true;
    state_.synth = &synth;
    // A new start sets the clock back to 0 but leaves `finished` alone, so a test that has set it
    // must clear it before playing again.
    state_.playedMs = 0;
    return true;
  }
  void Stop() override {
    state_.started = false;
    state_.synth = nullptr;
  }
  [[nodiscard]] std::uint64_t PlayedMs() const override { return state_.playedMs; }
  [[nodiscard]] bool Finished() const override { return state_.finished; }

 private:
  State& state_;
};

// Chooses channels 1 to 4 by itself and returns 1, so the conversion runs without a dialog.
class FirstFour : public orvanex::DefaultVoiceConverter {
 public:
  int ConfirmSongInfo() override {
    SetChannelMask(0x000F);
    return 1;
  }
};

// A C4 from 0.5 s to 1.5 s, converted to VELM in memory.
std::vector<std::uint8_t> OneNoteVelm() {
  orvanex::test::TrackBuilder track;
  // At 500000 microseconds and 480 ticks a quarter note, the first 480 ticks last 0.5 s and the
  // next 960 last 1 s.
  track.Delta(0).Tempo(500000).Delta(480).NoteOn(0, 60, 100).Delta(960).NoteOff(0, 60).Delta(0).EndOfTrack();
  std::vector<std::uint8_t> smf = orvanex::test::SmfBuilder(0, 480).Track(track).Build();
  orvanex::ByteBuffer in;
  in.Wrap(smf.data(), static_cast<std::int32_t>(smf.size()), false);
  orvanex::ByteBuffer out;
  FirstFour converter;
  converter.RunConversion(in, out);
  // The bytes are copied into a vector because `out` ends with this function. Two pointers in the
  // braces select the vector's range constructor.
  return {out.Data(), out.Data() + out.Size()};
}

// The next `frames` frames of the song into `block` (the synthesiser may
// give fewer a call, as a device would take them).
bool RenderFrames(orvanex::SmfSynth& synth, std::vector<std::int16_t>& block, std::size_t frames) {
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t n = synth.Render(block.data() + 2 * done, frames - done);
    if (n == 0) return false;
    done += n;
  }
  return true;
}

}  // namespace

class PlayBarTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Sends settings to Qt's test location instead of the user's own. It runs before the first test,
  // so before any window exists.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void WithoutAnAudioDevicePlayIsDisabledAndSaysWhy() {
    FakeOutput::State state;
    state.available = false;
    CPreviewWnd window(nullptr, std::make_unique<FakeOutput>(state));
    window.SetSound(OneNoteVelm());
    CPlayBar* bar = window.PlayBar();
    QVERIFY(!bar->PlayButton()->isEnabled());
    QCOMPARE(bar->PlayButton()->toolTip(), QString("No audio device: the preview cannot be played here."));
    // Space on the window is the shortcut for Play and must respect the disabled button.
    QTest::keyClick(&window, Qt::Key_Space);  // nothing happens, nothing waits
    QVERIFY(!bar->Playing());
    QVERIFY(!state.started);
  }

  // The words of the controls, as the desktop has always shown them.
  void TheControlsSayWhatTheyDo() {
    FakeOutput::State state;
    CPreviewWnd window(nullptr, std::make_unique<FakeOutput>(state));
    CPlayBar* bar = window.PlayBar();
    QCOMPARE(bar->PlayButton()->text(), QString("Play"));
    QCOMPARE(bar->NoteChoice()->count(), 3);
    QCOMPARE(bar->NoteChoice()->itemText(0), QString("All notes"));
    QCOMPARE(bar->NoteChoice()->itemText(1), QString("Without the notes the QB-1 leaves out"));
    QCOMPARE(bar->NoteChoice()->itemText(2), QString("Only the notes the QB-1 leaves out"));
    QCOMPARE(bar->VolumeSlider()->toolTip(), QString("Volume"));
    QCOMPARE(bar->Notice()->text(),
             QString("The preview plays General MIDI instruments in place of the handset's FM voices, and the VELM "
                     "notes the QB-1 keeps, not a model of how the QB-1 sounds: timing, notes, lengths, volumes and "
                     "what the QB-1 drops are the file's; the timbre is not."));
  }

  void WithoutASoundFontPlayIsDisabledAndNamesThePackage() {
    FakeOutput::State state;
    // The device counts as available by default, so the missing sound font alone is what disables
    // Play here.
    CPreviewWnd window(nullptr, std::make_unique<FakeOutput>(state));
    window.PlayBar()->SetSoundFontPaths({"/nonexistent/none.sf2"});
    window.SetSound(OneNoteVelm());
    QVERIFY(!window.PlayBar()->PlayButton()->isEnabled());
    QVERIFY(window.PlayBar()->PlayButton()->toolTip().contains("timgm6mb-soundfont"));
  }

  void PlayMovesThePlayheadAndStopReturnsIt() {
    if (!orvanex::FindSoundFont(orvanex::DefaultSoundFontPaths())) QSKIP("no General MIDI sound font installed");
    FakeOutput::State state;
    CPreviewWnd window(nullptr, std::make_unique<FakeOutput>(state));
    const std::vector<std::uint8_t> velm = OneNoteVelm();
    window.SetModel(orvanex::RollFromVelm(velm.data(), velm.size(), "one.vlm"));
    window.SetSound(velm);
    CPlayBar* bar = window.PlayBar();
    QVERIFY(bar->PlayButton()->isEnabled());
    QCOMPARE(bar->PlayButton()->text(), QString("Play"));

    QTest::keyClick(&window, Qt::Key_Space);
    QVERIFY(bar->Playing());
    QVERIFY(state.started);
    QCOMPARE(bar->PlayButton()->text(), QString("Stop"));
    // A missing playhead turns into UINT32_MAX and fails the comparison, where dereferencing an
    // empty optional would be undefined.
    QCOMPARE(window.Playhead().value_or(UINT32_MAX), 0u);
    // The synthesiser gives sound at the note.
    std::vector<std::int16_t> block(2 * 44100);
    QVERIFY(state.synth->Render(block.data(), 44100) > 0);

    state.playedMs = 700;
    // The test moves the clock and calls Tick() itself, so it waits for no timer and the expected
    // position is exact.
    bar->Tick();
    QCOMPARE(window.Playhead().value_or(UINT32_MAX), 700u);
    state.playedMs = 1200;
    bar->Tick();
    QCOMPARE(window.Playhead().value_or(UINT32_MAX), 1200u);

    QTest::keyClick(&window, Qt::Key_Space);  // Stop
    QVERIFY(!bar->Playing());
    QVERIFY(!state.started);
    QVERIFY(!window.Playhead().has_value());
    QCOMPARE(bar->PlayButton()->text(), QString("Play"));
  }

  void TheEndOfTheSoundStopsAndAChoiceOfNotesStopsToo() {
    if (!orvanex::FindSoundFont(orvanex::DefaultSoundFontPaths())) QSKIP("no General MIDI sound font installed");
    FakeOutput::State state;
    CPreviewWnd window(nullptr, std::make_unique<FakeOutput>(state));
    window.SetSound(OneNoteVelm());
    CPlayBar* bar = window.PlayBar();
    QCOMPARE(bar->NoteChoice()->count(), 3);
    QCOMPARE(bar->NoteChoice()->itemText(1), QString("Without the notes the QB-1 leaves out"));
    bar->Play();
    state.finished = true;
    bar->Tick();
    QVERIFY(!bar->Playing());
    QVERIFY(!window.Playhead().has_value());

    state.finished = false;
    bar->NoteChoice()->setCurrentIndex(1);
    bar->Play();
    QVERIFY(bar->Playing());
    bar->NoteChoice()->setCurrentIndex(0);
    QVERIFY(!bar->Playing());
    bar->VolumeSlider()->setValue(30);  // not playing: nothing to change, nothing fails
  }

  // Only the left-out notes of a song the QB-1 plays whole: nothing would
  // sound, so Play says so and does not start; another choice plays again.
  void AChoiceWithoutNotesIsSaidInPlaceOfPlayingSilence() {
    if (!orvanex::FindSoundFont(orvanex::DefaultSoundFontPaths())) QSKIP("no General MIDI sound font installed");
    FakeOutput::State state;
    CPreviewWnd window(nullptr, std::make_unique<FakeOutput>(state));
    window.SetSound(OneNoteVelm());
    CPlayBar* bar = window.PlayBar();
    bar->NoteChoice()->setCurrentIndex(2);
    QTest::keyClick(&window, Qt::Key_Space);
    QVERIFY(!bar->Playing());
    QVERIFY(!state.started);
    QCOMPARE(bar->Message()->text(),
             QString("Nothing to play: The chosen part holds no notes; the QB-1 leaves out none."));
    bar->NoteChoice()->setCurrentIndex(0);
    QVERIFY(bar->Message()->text().isEmpty());
    QTest::keyClick(&window, Qt::Key_Space);
    QVERIFY(bar->Playing());

    // A file without a note at all.
    orvanex::test::TrackBuilder track;
    track.Delta(0).Tempo(500000).Delta(480).Control(0, 7, 100).Delta(0).EndOfTrack();
    const std::vector<std::uint8_t> smf = orvanex::test::SmfBuilder(0, 480).Track(track).Build();
    std::vector<std::uint8_t> empty;
    (void)orvanex::RollFromSmf(smf.data(), smf.size(), 0x000F, "empty.mid", &empty);
    QVERIFY(!empty.empty());
    window.SetSound(empty);
    bar->Play();
    QVERIFY(!bar->Playing());
    QCOMPARE(bar->Message()->text(), QString("Nothing to play: The song holds no notes."));

    // A MIDI file whose notes lie on channels not chosen: the words of the
    // conversion's warning.
    orvanex::test::TrackBuilder drums;
    drums.Delta(0).Tempo(500000).Delta(480).NoteOn(9, 38, 100).Delta(480).NoteOff(9, 38).Delta(0).EndOfTrack();
    const std::vector<std::uint8_t> drumSmf = orvanex::test::SmfBuilder(0, 480).Track(drums).Build();
    std::vector<std::uint8_t> drumVelm;
    window.SetModel(orvanex::RollFromSmf(drumSmf.data(), drumSmf.size(), 0x000F, "drums.mid", &drumVelm));
    window.SetSound(drumVelm);
    QVERIFY(bar->Message()->text().isEmpty());
    bar->Play();
    QVERIFY(!bar->Playing());
    QCOMPARE(bar->Message()->text(),
             QString("Nothing to play: The chosen channels hold no notes; notes are on channel 10."));
  }

  // At the slider's default the player plays what render writes without
  // --gain: the same level and limiter, sample for sample.
  void TheDefaultVolumeIsRendersLevel() {
    const auto font = orvanex::FindSoundFont(orvanex::DefaultSoundFontPaths());
    if (!font) QSKIP("no General MIDI sound font installed");
    FakeOutput::State state;
    CPreviewWnd window(nullptr, std::make_unique<FakeOutput>(state));
    const std::vector<std::uint8_t> velm = OneNoteVelm();
    window.SetSound(velm);
    CPlayBar* bar = window.PlayBar();
    QCOMPARE(bar->VolumeSlider()->value(), bar->VolumeSlider()->maximum());
    bar->Play();
    QVERIFY(bar->Playing());
    std::string reason;
    const auto render = orvanex::SmfSynth::Open(orvanex::SoundOf(velm, orvanex::QbNoteSet::kAll).smf, *font, &reason);
    QVERIFY(render);
    std::vector<std::int16_t> played(2 * 44100), rendered(2 * 44100);
    QCOMPARE(state.synth->Render(played.data(), 44100), render->Render(rendered.data(), 44100));
    QVERIFY(played == rendered);
    QVERIFY(*std::max_element(played.begin(), played.end()) > 1000);  // the note sounds
  }

  // The sound font is loaded once: the next Play, of this song or another
  // choice of its notes, sounds on the same synthesiser, from the start.
  void TheNextPlayReusesTheLoadedSynthesiser() {
    if (!orvanex::FindSoundFont(orvanex::DefaultSoundFontPaths())) QSKIP("no General MIDI sound font installed");
    FakeOutput::State state;
    CPreviewWnd window(nullptr, std::make_unique<FakeOutput>(state));
    window.SetSound(OneNoteVelm());  // the worker starts loading the font here
    CPlayBar* bar = window.PlayBar();
    bar->Play();
    QVERIFY(bar->Playing());
    const orvanex::SmfSynth* first = state.synth;
    std::vector<std::int16_t> block(2 * 44100);
    QVERIFY(state.synth->Render(block.data(), 44100) > 0);
    bar->Stop();
    bar->NoteChoice()->setCurrentIndex(1);
    bar->Play();
    QVERIFY(bar->Playing());
    QCOMPARE(state.synth, first);
    QCOMPARE(state.synth->Frames(), 0u);  // from the start again
    // The C4 at 0.5 s sounds after 0.45 s, not before: nothing is left of
    // the note the first Play cut short.
    QVERIFY(RenderFrames(*state.synth, block, 19845));
    int peak = 0;
    for (int i = 0; i < 2 * 19845; ++i)
      peak = std::max(peak, std::abs(static_cast<int>(block[static_cast<std::size_t>(i)])));
    QVERIFY(peak <= 8);
    QVERIFY(RenderFrames(*state.synth, block, 22050));
    for (int i = 0; i < 2 * 22050; ++i)
      peak = std::max(peak, std::abs(static_cast<int>(block[static_cast<std::size_t>(i)])));
    QVERIFY(peak > 100);
    bar->Stop();
  }

  void TheWindowSaysWhatThePreviewPlays() {
    FakeOutput::State state;
    CPreviewWnd window(nullptr, std::make_unique<FakeOutput>(state));
    // Read before any sound is set, so the notice has to be there from the window's construction
    // on.
    const QString notice = window.PlayBar()->Notice()->text();
    QVERIFY(notice.contains("General MIDI instruments in place of the handset's FM voices"));
    QVERIFY(notice.contains("the timbre is not"));
  }
};

QTEST_MAIN(PlayBarTest)
#include "PlayBar_test.moc"
