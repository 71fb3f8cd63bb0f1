/*
 * Copies a line byte by byte and drops the formatting toggles, plus the colour codes with their
 * digit arguments; every other byte, control or not, is kept.
 */
#include "host/irc/wire/irc_formatting.h"

#include <cctype>

#include "host/irc/wire/log.h"

namespace distline::irc {
namespace {

constexpr char kBold = '\x02';
constexpr char kColour = '\x03';
constexpr char kHexColour = '\x04';
constexpr char kReset = '\x0F';
constexpr char kMonospace = '\x11';
constexpr char kReverse = '\x16';
constexpr char kItalic = '\x1D';
constexpr char kStrike = '\x1E';
constexpr char kUnderline = '\x1F';

bool IsToggle(char byte) {
  switch (byte) {
    case kBold: case kReset: case kMonospace: case kReverse:
    case kItalic: case kStrike: case kUnderline:
      return true;
    default:
      return false;
  }
}

bool IsDecimal(char byte) { return std::isdigit(static_cast<unsigned char>(byte)) != 0; }
bool IsHex(char byte) { return std::isxdigit(static_cast<unsigned char>(byte)) != 0; }

// Skips up to `most` digits that `isDigit` accepts at `at`.
std::size_t SkipDigits(std::string_view text, std::size_t at, std::size_t most,
                       bool (*isDigit)(char)) {
  // Stops at `most` digits, at the end of the text or at a non-digit, whichever comes first.
  for (std::size_t taken = 0; taken < most && at < text.size() && isDigit(text[at]); ++taken) {
    ++at;
  }
  return at;
}

// The end of a colour's arguments "fg[,bg]" that start at `at`; a comma
// belongs to them only when a digit follows it.
std::size_t SkipColour(std::string_view text, std::size_t at, std::size_t digits,
                       bool (*isDigit)(char)) {
  const std::size_t foreground = SkipDigits(text, at, digits, isDigit);
  // A code with no digits ends right there, so a comma after it stays as text.
  if (foreground == at) return at;
  // The comma joins only when a digit follows: in "\x03" "4,1red" the arguments are "4,1", but in
  // "\x03" "4, red" the comma stays as text.
  if (foreground + 1 < text.size() && text[foreground] == ',' && isDigit(text[foreground + 1])) {
    return SkipDigits(text, foreground + 1, digits, isDigit);
  }
  return foreground;
}

}  // namespace

std::string StripFormatting(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char byte = text[at++];
    // A colour byte with no digits after it is dropped like a toggle.
    if (byte == kColour) {
      at = SkipColour(text, at, 2, IsDecimal);
    } else if (byte == kHexColour) {
      at = SkipColour(text, at, 6, IsHex);
    } else if (!IsToggle(byte)) {
      plain += byte;
    }
  }
  return plain;
}

}  // namespace distline::irc
