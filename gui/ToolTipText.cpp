/*
 * Wraps plain text in an HTML paragraph and unwraps it again, recognizing its own work by the
 * opening tag.
 */
#include "gui/ToolTipText.h"

#include <QTextDocumentFragment>

namespace orvanex {

namespace {
constexpr const char* kOpen = "<p style='white-space:pre-wrap'>";
constexpr const char* kClose = "</p>";
}  // namespace

QString WrappedToolTip(const QString& plain) {
  // Left without the tag, an empty tooltip stays empty, and Qt shows none.
  if (plain.isEmpty()) return plain;
  return kOpen + plain.toHtmlEscaped() + kClose;
}

QString PlainToolTip(const QString& tip) {
  if (!tip.startsWith(kOpen)) return tip;
  return QTextDocumentFragment::fromHtml(tip).toPlainText();
}

}  // namespace orvanex
