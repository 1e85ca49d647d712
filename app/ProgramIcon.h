#pragma once

#include <QIcon>
#include <QImage>

namespace orvanex {

// The program icon, drawn at `size` x `size` pixels: a blue tile with a
// white pair of eighth notes over a small chip.
[[nodiscard]] QImage PaintProgramIcon(int size);

// The icon at the sizes a window title, a task bar and the About box use.
[[nodiscard]] QIcon ProgramIcon();

}  // namespace orvanex
