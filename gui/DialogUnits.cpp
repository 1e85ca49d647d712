/*
 * Turns dialog-unit lengths into whole pixels by integer arithmetic and supplies the matching form
 * font.
 */
#include "gui/DialogUnits.h"

#include <QApplication>

namespace orvanex {
namespace {

// Rounded units * base / divisor, the way dialog templates are mapped.
int Scale(int units, int base, int divisor) {
  const int product = units * base;
  // Halves round away from zero: 7 units across give (42 + 2) / 4 = 11, and -7 give -11.
  return (product >= 0 ? product + divisor / 2 : product - divisor / 2) / divisor;
}

}  // namespace

int DialogUnitsX(int units) { return Scale(units, kBaseUnitX, 4); }

int DialogUnitsY(int units) { return Scale(units, kBaseUnitY, 8); }

QRect DialogRect(int x, int y, int width, int height) {
  return QRect(DialogUnitsX(x), DialogUnitsY(y), DialogUnitsX(width), DialogUnitsY(height));
}

QFont FormFont() {
  QFont font = QApplication::font();
  font.setPixelSize(11);
  return font;
}

}  // namespace orvanex
