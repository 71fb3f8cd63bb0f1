/*
 * Escapes control characters. ControlCharacterLength classifies each position, Printable rewrites
 * each control as an escape, and FirstControlCharacter reports the first one in that form.
 */
#include "host/core/printable_text.h"

#include <cstdio>

namespace distline {

std::size_t ControlCharacterLength(std::string_view text, std::size_t at) {
  const auto value = static_cast<unsigned char>(text[at]);
  if (value < 0x20 || value == 0x7F) return 1;
  const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
  // A UTF-8 C1 control is 0xC2 followed by 0x80–0x9F. A 0xC2 at the very end reads its next byte
  // as 0 and counts as ordinary.
  return value == 0xC2 && next >= 0x80 && next <= 0x9F ? 2 : 0;
}

std::string Printable(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t control = ControlCharacterLength(text, i);
    if (control == 0) {
      shown += text[i];
      continue;
    }
    // A C0 control or DEL shows its byte, a C1 control its code point.
    char escaped[8];
    if (control == 1) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[i]));
    } else {
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned char>(text[i + 1]));
    }
    shown += escaped;
    i += control - 1;
  }
  return shown;
}

std::optional<std::string> FirstControlCharacter(std::string_view utf8) {
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    if (const std::size_t length = ControlCharacterLength(utf8, at)) {
      return Printable(utf8.substr(at, length));
    }
  }
  return std::nullopt;
}

}  // namespace distline
