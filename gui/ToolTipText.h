#pragma once

#include <QString>

namespace orvanex {

// A plain text as a tooltip that wraps at a readable width (a plain-text
// tooltip is one line as long as its text) and keeps its line breaks.
[[nodiscard]] QString WrappedToolTip(const QString& plain);

// The plain text of a tooltip made by WrappedToolTip.
[[nodiscard]] QString PlainToolTip(const QString& tip);

}  // namespace orvanex
