/*
 * Decodes UTF-8 one character at a time: DecodeUtf8 accepts only well-formed sequences, and
 * NextCharacter falls back to one raw byte.
 */
#include "host/core/utf8.h"

namespace distline {

std::optional<Utf8Character> DecodeUtf8(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  // Lead bytes 0x80 to 0xC1 and 0xF5 upward get length 0 and are refused; 0xE5, for example, gives
  // 3.
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2
                           : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || text.size() < length) return std::nullopt;
  // The mask keeps the lead's payload bits: for length 3, 0x7F >> 3 = 0x0F.
  char32_t codePoint = length == 1 ? lead : static_cast<char32_t>(lead & (0x7Fu >> length));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    codePoint = (codePoint << 6) | static_cast<char32_t>(next & 0x3Fu);
  }
  // Indexed by length: the smallest code point each length may carry, which refuses overlong
  // forms.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return std::nullopt;
  }
  return Utf8Character{codePoint, length};
}

Utf8Character NextCharacter(std::string_view text) {
  if (const auto character = DecodeUtf8(text)) return *character;
  // The fallback reads text[0], so `text` must not be empty.
  return {static_cast<unsigned char>(text[0]), 1};
}

}  // namespace distline
