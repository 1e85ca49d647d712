#pragma once

#include <QFont>
#include <QRect>

// Forms and dialogs are laid out in dialog units, as their tables give them.
// One unit is a quarter of the form font's average character width across
// and an eighth of its height down; for the 8-point form font at 96 dpi
// (6 x 13 pixel base units) that is 1.5 pixels across and 1.625 down.
namespace orvanex {

inline constexpr int kBaseUnitX = 6;   // pixels per 4 horizontal dialog units
inline constexpr int kBaseUnitY = 13;  // pixels per 8 vertical dialog units

// Pixels for a horizontal or vertical length in dialog units, rounded to the
// nearest pixel.
[[nodiscard]] int DialogUnitsX(int units);
[[nodiscard]] int DialogUnitsY(int units);

// A rectangle given in dialog units (position and size), in pixels.
[[nodiscard]] QRect DialogRect(int x, int y, int width, int height);

// The font of every form: the application's family at 11 pixels, the height
// of an 8-point font at 96 dpi, so that texts fit the units above.
[[nodiscard]] QFont FormFont();

}  // namespace orvanex
