#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/InfoConverter.h"
#include "gui/WidgetMessageBox.h"
#include "job/ConversionJob.h"
#include "job/ConversionLog.h"
#include "job/LogPane.h"

class QPlainTextEdit;

namespace orvanex {

class COrvanexDoc;
class CPreviewWnd;

// Form 101, the main view: the log pane filling the form. It owns the one
// converter of the program and runs the conversion job for every file the
// Convert command or a drop hands it.
class COrvanexView : public QWidget, public LogPane {
  Q_OBJECT

 public:
  static constexpr int kFormNumber = 101;
  static constexpr int kPaneNumber = 130;
  static constexpr int kFormWidth = 337;   // dialog units
  static constexpr int kFormHeight = 192;  // dialog units

  COrvanexView(COrvanexDoc& document, QWidget* parent = nullptr);
  ~COrvanexView() override;

  // The form's size in pixels.
  [[nodiscard]] static QSize FormSize();

  // Runs the conversion job for one input path, whole, as given.
  void ConvertFile(const std::string& inputPath);

  // The Convert command: the open-file dialog, opened in the folder of the
  // last file converted (kept in the settings), then ConvertFile.
  void OnFileConvert();

  // Where the log is written: beside the program, or in the user's state
  // folder when the program is installed under /usr (PlacesFor).
  [[nodiscard]] const std::string& LogFilePath() const { return logPath_; }
  // The Preview command: the open-file dialog for a VELM file, then
  // OpenPreview.
  void OnFilePreview();
  // Opens a Preview window of its own for the VELM file at `path`.
  CPreviewWnd* OpenPreview(const std::string& path);
  // The VELM file an `OUT:` line of the log names, or nothing.
  [[nodiscard]] static std::optional<std::string> OutputPathOfLine(const QString& line);

  // Appends one line to the pane: a caret at the end follows the log, a
  // selection inside it stays and is scrolled into view.
  void AppendLine(std::string_view text) override;

  // Hides the pane's caret: the log is read, never typed into (a selection
  // still shows).
  void HideCaret();
  // The Preview windows OpenPreview opened that are still open.
  [[nodiscard]] std::vector<CPreviewWnd*> Previews() const;

  [[nodiscard]] QPlainTextEdit* Pane() const { return pane_; }
  [[nodiscard]] CInfoConverter& Converter() { return converter_; }
  [[nodiscard]] COrvanexDoc& Document() const { return document_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The open-file dialog for one existing file, opened in the folder of the
  // last file converted: its path, or nothing.
  std::optional<std::string> ChooseFile(const char* suffix, const QStringList& filters, const QString& selected);

  COrvanexDoc& document_;
  QPlainTextEdit* pane_;
  WidgetMessageBox messageBox_;
  CInfoConverter converter_;
  std::string logPath_;
  LogFileSink logFile_;
  ConversionJob job_;
  std::vector<QPointer<CPreviewWnd>> previews_;
};

}  // namespace orvanex
