/*
 * Lays out a fixed-size box by hand, each child placed with DialogRect and owned by the dialog
 * through its Qt parent. The log label is built just when a path is given, so an empty path leaves
 * its row blank. OK is the default button and ends the dialog through accept().
 */
#include "app/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/ProgramIcon.h"
#include "gui/DialogUnits.h"

namespace orvanex {

CAboutDlg::CAboutDlg(const QString& logPath, QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(kDialogNumber));
  setFont(FormFont());
  setWindowTitle("About orvane");
  setFixedSize(DialogUnitsX(235), DialogUnitsY(55));

  auto* icon = new QLabel(this);
  const QRect iconRect = DialogRect(11, 17, 21, 20);
  icon->setGeometry(iconRect);
  icon->setPixmap(ProgramIcon().pixmap(iconRect.size().boundedTo(QSize(32, 32))));
  auto* name = new QLabel("SMF to VELM Converter Ver.1.2.1", this);
  name->setGeometry(DialogRect(40, 10, 136, 8));
  auto* line = new QLabel("Orvanex, with the QB-1 check", this);
  line->setGeometry(DialogRect(40, 25, 136, 8));
  if (!logPath.isEmpty()) {
    // A long path is shortened in the middle; the tooltip holds it whole.
    auto* log = new QLabel(this);
    log->setGeometry(DialogRect(40, 40, 188, 8));
    // The path is elided before the prefix goes on, so 30 pixels of the label's width are held
    // back for "Log: ".
    log->setText("Log: " + log->fontMetrics().elidedText(logPath, Qt::ElideMiddle, log->width() - 30));
    log->setToolTip(logPath);
    log->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }

  ok_ = new QPushButton("OK", this);
  ok_->setGeometry(DialogRect(178, 7, 50, 14));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace orvanex
