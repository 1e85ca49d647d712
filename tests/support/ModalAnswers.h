#pragma once

// Answers the modal dialogs that code under test opens, in the order they
// open, the way a user would: each answer gets the dialog while its event
// loop runs and clicks, types or closes it.
//
//   ModalAnswers answers;
//   answers.Add<CInformationDlg>([](CInformationDlg& d) { d.OkButton()->click(); });
//   converter.ConfirmSongInfo();
//
// A dialog that is still open after its answer is cancelled (so a test can
// never hang) and counted in LeftOpen(); a dialog without an answer is
// cancelled too and counted in Unexpected().

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace orvanex::test {

class ModalAnswers {
 public:
  ModalAnswers() {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  ModalAnswers(const ModalAnswers&) = delete;
  ModalAnswers& operator=(const ModalAnswers&) = delete;

  // An answer for the next dialog; it must be a `Dialog`, else it is
  // counted as unexpected and cancelled.
  template <typename Dialog>
  void Add(std::function<void(Dialog&)> answer) {
    answers_.push_back([answer](QWidget& widget) {
      auto* dialog = qobject_cast<Dialog*>(&widget);
      if (dialog == nullptr) return false;
      answer(*dialog);
      return true;
    });
  }

  [[nodiscard]] int Answered() const { return answered_; }
  [[nodiscard]] int LeftOpen() const { return leftOpen_; }
  [[nodiscard]] int Unexpected() const { return unexpected_; }
  [[nodiscard]] bool AllUsed() const { return answers_.empty(); }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (busy_ || modal == nullptr || !modal->isVisible()) return;
    busy_ = true;
    bool matched = false;
    if (!answers_.empty()) {
      auto answer = std::move(answers_.front());
      answers_.pop_front();
      matched = answer(*modal);
    }
    if (matched) {
      ++answered_;
    } else {
      ++unexpected_;
    }
    if (matched && QApplication::activeModalWidget() == modal && modal->isVisible()) ++leftOpen_;
    if (QApplication::activeModalWidget() == modal && modal->isVisible()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
    }
    busy_ = false;
  }

  QTimer timer_;
  std::deque<std::function<bool(QWidget&)>> answers_;
  int answered_ = 0;
  int leftOpen_ = 0;
  int unexpected_ = 0;
  bool busy_ = false;
};

}  // namespace orvanex::test
