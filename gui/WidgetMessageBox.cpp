#include "gui/WidgetMessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace orvanex {
namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

void WidgetMessageBox::ShowMessage(std::string_view caption, std::string_view text) {
  // Over the dialog that is open, if any, so that the message stays on top
  // of the window it speaks about.
  QWidget* over = QApplication::activeModalWidget();
  QMessageBox box(QMessageBox::Warning, FromUtf8(caption), FromUtf8(text), QMessageBox::Ok,
                  over != nullptr ? over : parent_);
  box.exec();
}

}  // namespace orvanex
