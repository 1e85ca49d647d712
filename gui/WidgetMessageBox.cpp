#include "gui/WidgetMessageBox.h"

#include <QMessageBox>

namespace orvanex {
namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

void WidgetMessageBox::ShowMessage(std::string_view caption, std::string_view text) {
  QMessageBox box(QMessageBox::Warning, FromUtf8(caption), FromUtf8(text), QMessageBox::Ok, parent_);
  box.exec();
}

}  // namespace orvanex
