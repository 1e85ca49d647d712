#include "gui/Cp932Text.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <stdexcept>

#include "base/CodePage.h"

namespace orvanex {
namespace {

// One iconv conversion descriptor for the length of one call.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much of [in, in + inLeft) as it can into out; returns false
  // with errno set when it stops at a sequence it cannot convert.
  bool Run(const char*& in, std::size_t& inLeft, std::string& out) {
    char buffer[256];
    while (inLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      char* src = const_cast<char*>(in);
      const std::size_t rc = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
      const int err = errno;
      in = src;
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (rc == static_cast<std::size_t>(-1) && err != E2BIG) {
        errno = err;
        return false;
      }
    }
    return true;
  }

  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t cd_;
};

}  // namespace

QString DecodeCp932(std::string_view bytes) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
  Converter converter("UTF-8", "CP932");
  std::string utf8;
  const char* in = bytes.data();
  std::size_t left = bytes.size();
  while (!converter.Run(in, left, utf8)) {
    // Skip the whole character the converter refused, as the escaping rules
    // count it: a lead byte takes its second byte with it.
    const auto* text = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t at = bytes.size() - left;
    const std::size_t skip = CharLength(text, bytes.size(), at);
    utf8 += kReplacement;
    in += skip;
    left -= skip;
    converter.Reset();
  }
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
  Converter converter("CP932", "UTF-8");
  std::string bytes;
  const char* in = utf8.constData();
  std::size_t left = static_cast<std::size_t>(utf8.size());
  if (!converter.Run(in, left, bytes)) return std::nullopt;
  return bytes;
}

}  // namespace orvanex
