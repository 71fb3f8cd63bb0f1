#include "line/cp932.h"

namespace distance {

namespace {
bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
bool IsTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}
}  // namespace

bool IsDoubleByteAt(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[at])) &&
         IsTrailByte(static_cast<unsigned char>(text[at + 1]));
}

std::size_t CharLengthAt(std::string_view text, std::size_t at) {
  return IsDoubleByteAt(text, at) ? 2 : 1;
}

namespace {
// Where the last character of a non-empty text starts.
std::size_t LastCharStart(std::string_view text) {
  std::size_t at = 0;
  std::size_t lastStart = 0;
  while (at < text.size()) {
    lastStart = at;
    at += CharLengthAt(text, at);
  }
  return lastStart;
}
}  // namespace

// Both tests below ask about a one-byte last character, which is the last
// byte itself: when that byte is not the one asked for, the answer is no
// without walking the text from its start to find where characters begin.

bool EndsWithChar(std::string_view text, char byte) {
  if (text.empty() || text.back() != byte) return false;
  const std::size_t last = LastCharStart(text);
  return last + 1 == text.size();
}

bool EndsWithLoneLeadByte(std::string_view text) {
  if (text.empty() || !IsLeadByte(static_cast<unsigned char>(text.back()))) return false;
  const std::size_t last = LastCharStart(text);
  return last + 1 == text.size();
}

bool ContainsChar(std::string_view text, char byte) {
  for (std::size_t at = 0; at < text.size(); at += CharLengthAt(text, at)) {
    if (text[at] == byte) return true;
  }
  return false;
}

std::string ReplaceAllAtCharStarts(std::string_view text, std::string_view from,
                                   std::string_view to) {
  std::string result;
  result.reserve(text.size());
  std::size_t copied = 0;  // the bytes before this offset are in result
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == from.front() && text.compare(at, from.size(), from) == 0) {
      // Unchanged bytes go over in one piece, not a character at a time.
      result.append(text, copied, at - copied);
      result.append(to);
      at += from.size();
      copied = at;
    } else {
      at += CharLengthAt(text, at);
    }
  }
  result.append(text, copied);
  return result;
}

std::string_view PrefixWithoutSplitChar(std::string_view text, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t next = end + CharLengthAt(text, end);
    if (next > maxBytes) break;
    end = next;
  }
  return text.substr(0, end);
}

}  // namespace distance
