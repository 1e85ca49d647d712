#include "base/Cp932.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>

#include "base/CodePage.h"

namespace orvanex {

namespace {

// One iconv conversion descriptor for the length of one call.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (Ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  [[nodiscard]] bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of [in, in + inLeft) into `out`; false at the first
  // sequence that cannot be converted, with `in` left pointing at it.
  bool Convert(const char*& in, std::size_t& inLeft, std::string& out) {
    char buffer[256];
    while (inLeft > 0) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      char* src = const_cast<char*>(in);
      const std::size_t r = iconv(cd_, &src, &inLeft, &outPtr, &outLeft);
      const int error = errno;
      in = src;
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (r == static_cast<std::size_t>(-1) && error != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  Iconv cd("UTF-8", "CP932");
  std::string out;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(cp932.data());
  // Character by character, so that one bad character costs one
  // replacement sign (a lead byte takes its second byte with it).
  for (std::size_t i = 0; i < cp932.size();) {
    const std::size_t n = CharLength(bytes, cp932.size(), i);
    const char* in = cp932.data() + i;
    std::size_t left = n;
    std::string piece;
    if (cd.Ok() && cd.Convert(in, left, piece) && left == 0) out += piece;
    else out += kReplacement;
    i += n;
  }
  return out;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8, std::size_t* stoppedAt) {
  Iconv cd("CP932", "UTF-8");
  if (!cd.Ok()) {
    if (stoppedAt != nullptr) *stoppedAt = utf8.size();
    return std::nullopt;
  }
  std::string out;
  const char* in = utf8.data();
  std::size_t left = utf8.size();
  if (!cd.Convert(in, left, out)) {
    if (stoppedAt != nullptr) *stoppedAt = static_cast<std::size_t>(in - utf8.data());
    return std::nullopt;
  }
  return out;
}

}  // namespace orvanex
