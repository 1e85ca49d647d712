#pragma once

#include "job/MessageBox.h"

class QWidget;

namespace orvanex {

// The message box of the desktop program: a modal warning with one OK
// button over the open modal dialog, else over `parent`. Caption and text
// are UTF-8.
class WidgetMessageBox : public MessageBox {
 public:
  explicit WidgetMessageBox(QWidget* parent = nullptr) : parent_(parent) {}
  void ShowMessage(std::string_view caption, std::string_view text) override;

 private:
  QWidget* parent_;
};

}  // namespace orvanex
