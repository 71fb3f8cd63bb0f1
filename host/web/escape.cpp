/*
 * Makes outside text fit for HTML or SVG, for a JSON string literal and for a URL path segment.
 * The two text escapers walk the input through EachCharacter, which decodes UTF-8 and puts U+FFFD
 * in place of each byte that does not start a character, so malformed input never reaches the
 * output as raw bytes. PercentEncode needs no decoding and works byte by byte.
 */
#include "host/web/escape.h"

#include <cstdio>

#include "host/core/utf8.h"

namespace distline::web {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Calls `emit(codePoint, bytes)` for each character of the text, bytes
// that are not UTF-8 as U+FFFD.
template <typename Emit>
void EachCharacter(std::string_view text, Emit emit) {
  // Only one byte is dropped per failed decode, so "\xFF" then "a" gives U+FFFD followed by "a":
  // decoding picks up again at the very next byte.
  while (!text.empty()) {
    const auto character = DecodeUtf8(text);
    if (character) {
      emit(character->codePoint, text.substr(0, character->length));
      text.remove_prefix(character->length);
    } else {
      emit(char32_t{0xFFFD}, kReplacement);
      text.remove_prefix(1);
    }
  }
}

// Covers C0 controls, DEL and the C1 range 0x80–0x9F; tab and newline count as controls here too.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

std::string EscapeMarkup(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  EachCharacter(utf8, [&out](char32_t c, std::string_view bytes) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      // Tab and newline are controls too, so a multi-line text comes out on one line with U+FFFD
      // where each break was.
      default: out += IsControl(c) ? kReplacement : bytes;
    }
  });
  return out;
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  EachCharacter(utf8, [&out](char32_t c, std::string_view bytes) {
    // Both characters are ASCII, so casting the code point to char gives back the byte itself.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (IsControl(c) || c == '<' || c == '>' || c == '&' || c == 0x2028 || c == 0x2029) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += bytes;
    }
  });
  return out + "\"";
}

std::string PercentEncode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
        b == '-' || b == '_' || b == '.' || b == '~') {
      out += byte;
    } else {
      out += '%';
      // High nibble, then low nibble: '#' (0x23) gives "%23". A multibyte character is encoded one
      // byte at a time, so 練 becomes three escapes.
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

}  // namespace distline::web
