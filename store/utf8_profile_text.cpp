// The conversions of utf8_profile_text.h through the C library's iconv.
#include "store/utf8_profile_text.h"

#include <iconv.h>

#include <cerrno>

namespace distance::platform {

namespace {

// One conversion descriptor for the length of a call.
class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (valid()) iconv_close(handle_);
  }
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of `in` as it can into `out`, advancing `in`; the
  // errno of the stop, or 0 when all of `in` was converted.
  int Convert(std::string_view& in, std::string& out) {
    char buffer[256];
    while (!in.empty()) {
      char* source = const_cast<char*>(in.data());  // iconv's signature; not written
      std::size_t sourceLeft = in.size();
      char* target = buffer;
      std::size_t targetLeft = sizeof buffer;
      const std::size_t result = iconv(handle_, &source, &sourceLeft, &target, &targetLeft);
      const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
      out.append(buffer, static_cast<std::size_t>(target - buffer));
      in.remove_prefix(in.size() - sourceLeft);
      if (error != 0 && error != E2BIG) return error;
    }
    return 0;
  }

 private:
  iconv_t handle_;
};

// The length of the UTF-8 character at the start of `text`, or 0 when its
// bytes are no UTF-8.
std::size_t Utf8CharLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  std::size_t length = 0;
  if (lead < 0x80) {
    length = 1;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
  }
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t at = 1; at < length; ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view text) {
  Converter converter("UTF-8", "CP932");
  if (!converter.valid()) return std::nullopt;
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  if (converter.Convert(text, out) != 0) return std::nullopt;
  return out;
}

std::string Utf8ToCp932(std::string_view text) {
  Converter converter("CP932", "UTF-8");
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    if (converter.valid() && converter.Convert(text, out) == 0) break;
    // A character the conversion stopped at (or every one, without a
    // converter): ASCII stays, anything else becomes "?", one for each
    // UTF-16 unit Windows would hold it in (two beyond U+FFFF).
    const std::size_t length = Utf8CharLength(text);
    if (length == 1) {
      out += text.front();
    } else {
      out += length == 4 ? "??" : "?";
    }
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return out;
}

}  // namespace distance::platform
