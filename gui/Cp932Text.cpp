#include "gui/Cp932Text.h"

#include "base/Cp932.h"

namespace orvanex {

QString DecodeCp932(std::string_view bytes) {
  const std::string utf8 = Cp932ToUtf8(bytes);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString UnstorableCharacters(const QString& text) {
  QString found;
  if (EncodeCp932(text)) return found;  // the usual case: one conversion
  for (qsizetype i = 0; i < text.size();) {
    // A character outside the Basic Multilingual Plane is two code units.
    const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, units);
    if (!EncodeCp932(character) && !found.contains(character)) found += character;
    i += units;
  }
  return found;
}

std::optional<std::string> EncodeCp932(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return Utf8ToCp932(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace orvanex
