/*
 * Thin wrappers that copy the strings WeeChat allocates into std::string and escape text from
 * outside before it is printed.
 */
#include "host/weechat/weechat_api.h"

#include <cstdio>
#include <cstdlib>

namespace distline::weechat {

std::optional<std::string> Info(const std::string& name, const std::string& arguments) {
  char* value = weechat_info_get(name.c_str(), arguments.c_str());
  if (value == nullptr) return std::nullopt;
  std::string text(value);
  // The returned string is freed here, once it has been copied.
  std::free(value);
  return text;
}

std::string Modified(const std::string& modifier, const std::string& data,
                     const std::string& text) {
  char* value = weechat_hook_modifier_exec(modifier.c_str(), data.c_str(), text.c_str());
  // When the modifier gives no result, the text is returned as it was.
  if (value == nullptr) return text;
  std::string result(value);
  std::free(value);
  return result;
}

std::string Escaped(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    // Bytes from 0x80 up pass through, so UTF-8 survives; a byte 0x1B becomes the four characters
    // \x1B.
    if (code >= 0x20 && code != 0x7F) {
      shown += byte;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
    shown += escaped;
  }
  return shown;
}

}  // namespace distline::weechat
