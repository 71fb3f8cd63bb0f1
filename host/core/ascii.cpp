/*
 * Byte-wise ASCII helpers: only the bytes A-Z and a-z ever change, so UTF-8 sequences pass through
 * untouched and no locale is consulted.
 */
#include "host/core/ascii.h"

#include <algorithm>

namespace distline {

std::string_view FirstWord(std::string_view text) {
  // For an all-space text find_first_not_of gives npos; std::min clamps it so the prefix removal
  // leaves "" instead of going past the end.
  const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
  text.remove_prefix(start);
  // When no space follows, find gives npos and substr takes the rest of the text.
  return text.substr(0, text.find(' '));
}

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // The last non-blank cannot be npos once a first one exists; for "\t ab \n" first is 2, last is
  // 3, giving length 2 and "ab".
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

char AsciiLower(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& byte : lower) byte = AsciiLower(byte);
  return lower;
}

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& byte : upper) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
  return upper;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // The four-iterator std::equal returns false when the lengths differ, so "ab" and "abc" are
  // unequal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace distline
