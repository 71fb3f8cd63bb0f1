/*
 * Byte-string helpers for splitting, replacing, integer text and clamping. ReadNumber parses
 * digits into a 64-bit magnitude and hands it to SaturateToInt32, so out-of-range numbers become
 * the nearest 32-bit bound.
 */
#include "line/text.h"

#include <limits>

namespace distance {

Fields SplitText(std::string_view text, std::string_view delimiter, std::uint32_t count) {
  Fields fields;
  if (count > 0) fields.reserve(count);
  std::string_view rest = text;
  // Cutting starts at 1, so count 1 makes no cut and count 0 cuts at every delimiter; "a,b,c" with
  // count 2 cuts once, giving "a", then rest "b,c".
  for (std::uint32_t cuts = 1; cuts != count; ++cuts) {
    std::size_t found = rest.find(delimiter);
    if (found == std::string_view::npos) break;
    fields.emplace_back(rest.substr(0, found));
    rest.remove_prefix(found + delimiter.size());
  }
  // The remainder is always the last real field; empty fields then pad up to count.
  fields.emplace_back(rest);
  while (fields.size() < count) fields.emplace_back();
  return fields;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  result.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t found = text.find(from); found != std::string_view::npos;
       found = text.find(from, start)) {
    result.append(text, start, found - start);
    result.append(to);
    // Resuming after the match in the source means replaced text is never searched again.
    start = found + from.size();
  }
  result.append(text, start);
  return result;
}

std::string IntToText(std::int32_t value) { return std::to_string(value); }

std::int32_t SaturateToInt32(std::int64_t value) {
  constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
  if (value < lowest) return std::numeric_limits<std::int32_t>::min();
  if (value > highest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

namespace {
bool IsSpace(unsigned char byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }
bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }
}  // namespace

std::int32_t ReadNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsSpace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // Past this bound the value is clamped anyway, so the digits need not be summed further.
  constexpr std::int64_t beyondInt32 = std::int64_t{1} << 32;
  std::int64_t magnitude = 0;
  for (; at < text.size() && IsDigit(static_cast<unsigned char>(text[at])); ++at) {
    // Growth stops once magnitude reaches 2^32, so it stays below 2^36 and cannot overflow int64.
    if (magnitude < beyondInt32) magnitude = magnitude * 10 + (text[at] - '0');
  }
  // Negating such a magnitude stays within int64 before clamping.
  return SaturateToInt32(negative ? -magnitude : magnitude);
}

}  // namespace distance
