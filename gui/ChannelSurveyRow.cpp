#include "gui/ChannelSurveyRow.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "gui/DialogUnits.h"
#include "gui/ToolTipText.h"
#include "job/ChannelLogLines.h"
#include "survey/ChannelSurvey.h"
#include "survey/SurveyText.h"

namespace orvanex {

// One survey on a worker: its own copy of the song and of the defaults, and
// the object to tell when it is done (cleared when that object goes). The
// worker reads and converts with a SurveyedSong of its own, made and dropped
// on the worker (events live and die on the thread that makes them); only the
// plain figures come back.
struct SurveyTask {
  std::vector<std::uint8_t> smf;
  SongInfoDefaults defaults = DefaultSongInfo;
  SongSurvey survey;
  bool read = false;
  std::atomic<bool> stop{false};
  std::mutex mutex;
  QObject* receiver = nullptr;  // guarded by mutex
};

namespace {

std::size_t workerThreshold = 256 * 1024;

constexpr const char* kSurveying = "Surveying the channels...";
// The summary line when OK would write a file without notes.
constexpr const char* kWarningProperty = "warning";
constexpr const char* kWarningStyle = "QLabel { color: #c00000; font-weight: bold; }";

constexpr int kCountGap = 4;  // pixels at least between two counts

// Row of the counts and the summary line, in dialog units.
constexpr int kCountY = 257;
constexpr int kSummaryY = 268;

// The longest form of a count that fits `width` pixels: 577, then 6.6k or
// 7k, then 12k, 0.1M or 1M.
QString CountText(std::uint32_t notes, const QFontMetrics& metrics, int width) {
  const auto tenths = [](std::uint32_t n, std::uint32_t unit, const char* suffix) {
    return QString::number(n / unit) + "." + QString::number(n % unit / (unit / 10)) + suffix;
  };
  const auto whole = [](std::uint32_t n, std::uint32_t unit, const char* suffix) {
    return QString::number((n + unit / 2) / unit) + suffix;
  };
  QStringList forms;
  if (notes < 1000) forms << QString::number(notes);
  if (notes >= 1000 && notes < 10000) forms << tenths(notes, 1000, "k");
  if (notes >= 1000 && notes < 999500) forms << whole(notes, 1000, "k");
  if (notes >= 100000) forms << tenths(notes, 1000000, "M") << whole(notes, 1000000, "M");
  for (const QString& form : forms)
    if (metrics.horizontalAdvance(form) <= width) return form;
  return forms.back();
}

// Reads and surveys; false when the song cannot be read or converted.
bool Survey(SurveyedSong& song, const std::uint8_t* smf, std::size_t size, SongSurvey& survey,
            const std::atomic<bool>* stop) {
  std::optional<SongSurvey> surveyed = SurveyOf(song, smf, size, stop);
  if (!surveyed) return false;  // no figures; the conversion itself reports the failure
  survey = std::move(*surveyed);
  return true;
}

}  // namespace

std::size_t CChannelSurveyRow::WorkerThreshold() { return workerThreshold; }
void CChannelSurveyRow::SetWorkerThreshold(std::size_t bytes) { workerThreshold = bytes; }

CChannelSurveyRow::CChannelSurveyRow(QWidget* dialog, const std::array<QCheckBox*, 16>& boxes)
    : QObject(dialog), boxes_(boxes) {
  QFont small = FormFont();
  small.setPixelSize(9);
  // Centred under its box, as the channel number is above it, and no wider
  // than the space between two boxes less a gap.
  const int pitch = boxes[1]->geometry().center().x() - boxes[0]->geometry().center().x();
  countWidth_ = pitch - kCountGap;
  for (int n = 0; n < 16; ++n) {
    auto* count = new QLabel(dialog);
    const QRect box = boxes[static_cast<std::size_t>(n)]->geometry();
    count->setGeometry(box.center().x() - countWidth_ / 2, DialogUnitsY(kCountY), countWidth_, DialogUnitsY(8));
    count->setFont(small);
    count->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    count->setObjectName("notes" + QString::number(n + 1));
    counts_[static_cast<std::size_t>(n)] = count;
  }
  suggest_ = new QPushButton("Suggest", dialog);
  suggest_->setGeometry(DialogRect(253, 243, 45, 14));
  suggest_->setObjectName("suggest");
  suggest_->setAutoDefault(false);
  suggest_->setEnabled(false);
  connect(suggest_, &QPushButton::clicked, this, [this] {
    if (Suggestion() != 0) Q_EMIT SuggestionChosen(Suggestion());
  });
  summary_ = new QLabel(dialog);
  summary_->setGeometry(DialogRect(34, kSummaryY, 264, 16));
  summary_->setWordWrap(true);
  summary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  summary_->setObjectName("summary");
}

CChannelSurveyRow::~CChannelSurveyRow() { Forget(); }

void CChannelSurveyRow::SetSource(const std::uint8_t* smf, std::size_t size) {
  Forget();
  ready_ = false;
  song_ = std::make_unique<SurveyedSong>();
  if (size <= workerThreshold) {
    ready_ = Survey(*song_, smf, size, survey_, nullptr);
    OnReady();
    return;
  }
  summary_->setText(kSurveying);
  task_ = std::make_shared<SurveyTask>();
  task_->smf.assign(smf, smf + size);
  task_->receiver = this;
  std::thread([task = task_] {
    {
      SurveyedSong song(task->defaults);
      task->read = Survey(song, task->smf.data(), task->smf.size(), task->survey, &task->stop);
    }
    const std::lock_guard<std::mutex> lock(task->mutex);
    if (task->receiver != nullptr) QMetaObject::invokeMethod(task->receiver, "OnSurveyDone", Qt::QueuedConnection);
  }).detach();
}

void CChannelSurveyRow::Forget() {
  if (task_ == nullptr) return;
  task_->stop = true;
  const std::lock_guard<std::mutex> lock(task_->mutex);
  task_->receiver = nullptr;
  task_.reset();
}

// The worker is done: this thread reads the song once more for the summary's
// conversions.
void CChannelSurveyRow::OnSurveyDone() {
  if (task_ == nullptr) return;
  survey_ = task_->survey;
  ready_ = task_->read && song_->Read(task_->smf.data(), task_->smf.size());
  task_.reset();
  OnReady();
}

std::uint16_t CChannelSurveyRow::Suggestion() const { return ready_ ? survey_.suggestion : 0; }

std::uint16_t CChannelSurveyRow::WithNotes() const {
  std::uint16_t mask = 0;
  if (!ready_) return mask;
  for (const ChannelSurveyLine& line : survey_.channels)
    if (line.midiNotes > 0) mask |= static_cast<std::uint16_t>(1u << line.channel);
  return mask;
}

void CChannelSurveyRow::OnReady() {
  if (ready_) ShowSurvey();
  else summary_->setText("");
  FollowTicks(ticked_);
}

void CChannelSurveyRow::ShowSurvey() {
  const SongSurvey& s = survey_;
  for (int n = 0; n < 16; ++n) {
    const ChannelSurveyLine& line = s.channels[static_cast<std::size_t>(n)];
    QLabel* count = counts_[static_cast<std::size_t>(n)];
    count->setText(CountText(line.midiNotes, QFontMetrics(count->font()), countWidth_));
    count->setEnabled(line.midiNotes > 0);  // greyed without notes
  }
  ShowTooltips(nullptr);
  suggest_->setEnabled(s.suggestion != 0);
  suggest_->setToolTip(s.suggestion == 0 ? QString()
                                         : WrappedToolTip(QString::fromStdString(
                                               "Ticks channels " + ChannelNumbers(s.suggestion) + ": " +
                                               std::to_string(s.suggested.velmNotes) + " VELM notes, " +
                                               std::to_string(s.suggested.Kept()) + " kept by the QB-1")));
}

void CChannelSurveyRow::ShowTooltips(const ChoiceFigures* ticked) {
  for (int n = 0; n < 16; ++n) {
    ChannelSurveyLine line = survey_.channels[static_cast<std::size_t>(n)];
    if (ticked != nullptr) {
      const ChoiceFigures& from = ((ticked->mask >> n) & 1) != 0 ? *ticked : line.alone;
      const PlayedProgram* played = from.ProgramOf(static_cast<std::uint8_t>(n));
      line.played = played != nullptr ? std::optional<PlayedProgram>(*played) : std::nullopt;
    }
    const QString tip = WrappedToolTip(QString::fromStdString(ChannelLineText(line)));
    counts_[static_cast<std::size_t>(n)]->setToolTip(tip);
    boxes_[static_cast<std::size_t>(n)]->setToolTip(tip);
  }
}

bool CChannelSurveyRow::TickedHoldNoNotes() const {
  if (!ready_ || ticked_ == 0) return false;
  for (const ChannelSurveyLine& line : survey_.channels)
    if (((ticked_ >> line.channel) & 1) != 0 && line.midiNotes > 0) return false;
  return true;
}

void CChannelSurveyRow::ShowSummary(const QString& text, bool warning) {
  summary_->setText(text);
  summary_->setProperty(kWarningProperty, warning);
  summary_->setStyleSheet(warning ? kWarningStyle : "");
}

void CChannelSurveyRow::ShowRefusal(const QString& text) { ShowSummary(text, true); }

void CChannelSurveyRow::FollowTicks(std::uint16_t mask) {
  ticked_ = mask;
  // OK is disabled then; the line says why, survey or not.
  if (mask == 0) {
    ShowSummary(tr("OK needs at least one ticked channel."), false);
    if (ready_) ShowTooltips(nullptr);
    return;
  }
  if (!ready_) {
    ShowSummary(summary_->text() == kSurveying ? kSurveying : QString(), false);
    return;
  }
  const ChoiceFigures figures = song_->Convert(mask);
  ShowSummary(QString::fromStdString(ChoiceSummaryText(survey_, figures)), TickedHoldNoNotes());
  ShowTooltips(&figures);
}

}  // namespace orvanex
