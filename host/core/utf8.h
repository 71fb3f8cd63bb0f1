// Walking UTF-8 text one character at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace distline {

// One UTF-8 character: its code point and its length in bytes.
struct Utf8Character {
  char32_t codePoint;
  std::size_t length;
};

// The well-formed UTF-8 character at the start of `text`, if there is one
// (no overlong form, no surrogate, nothing above U+10FFFF).
// Example: DecodeUtf8("左x") -> {U+5DE6, 3}
std::optional<Utf8Character> DecodeUtf8(std::string_view text);

// The character at the start of non-empty `text`; a byte that starts no
// well-formed character stands for itself, one byte long, so a walk over
// broken text still moves on.
Utf8Character NextCharacter(std::string_view text);

}  // namespace distline
