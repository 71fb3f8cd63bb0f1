// Byte-string helpers that the command frame and the line format rest on.
// Text is bytes: every length, offset and comparison counts bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace distance {

// Fields are views into the text that was split.
using Fields = std::vector<std::string_view>;

// Cuts `text` at `delimiter` (never empty). With `count` 0 every delimiter
// cuts; with a count n of 1 or more the result has exactly n fields: the
// first n - 1 end at the first n - 1 delimiters, the last keeps the rest,
// missing fields are empty. The fields point into `text`.
// Example: SplitText("a,b,c", ",", 2) -> {"a", "b,c"}
Fields SplitText(std::string_view text, std::string_view delimiter, std::uint32_t count);

// Replaces every occurrence of `from` (never empty) by `to` in one pass from
// left to right; inserted text is never searched again.
// Example: ReplaceAll("a----b", "--", "-") -> "a--b"
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// The decimal text of `value`: "-" for negatives, no plus sign, no padding.
std::string IntToText(std::int32_t value);

// Reads a decimal integer the way number fields and gaps are read: leading
// white space (0x09-0x0D, 0x20) skipped, an optional sign, digits up to the
// first other byte; no digits gives 0; values beyond the 32-bit range give
// the nearest bound.
std::int32_t ReadNumber(std::string_view text);

// Clamps a 64-bit value into the 32-bit signed range.
std::int32_t SaturateToInt32(std::int64_t value);

}  // namespace distance
