#pragma once

#include <QDialog>

class QPushButton;

namespace orvanex {

// Dialog 100: the program icon, its name and version, where the log is
// written, and an OK button.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogNumber = 100;

  // `logPath`: the log file the conversions append to.
  explicit CAboutDlg(const QString& logPath = QString(), QWidget* parent = nullptr);

  [[nodiscard]] QPushButton* OkButton() const { return ok_; }

 private:
  QPushButton* ok_ = nullptr;
};

}  // namespace orvanex
