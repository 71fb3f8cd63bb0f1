// Character boundaries in Shift-JIS (code page 932) text. The bytes "[" and
// "]" also occur as the second byte of two-byte characters (ー is 81 5B,
// ゾ is 83 5D); where that matters, a bracket counts only where a character
// starts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace distance {

// True when the bytes at `at` form a two-byte character: a lead byte
// 0x81-0x9F or 0xE0-0xFC followed by a trail byte 0x40-0x7E or 0x80-0xFC.
bool IsDoubleByteAt(std::string_view text, std::size_t at);

// The length in bytes (1 or 2) of the character starting at `at`.
std::size_t CharLengthAt(std::string_view text, std::size_t at);

// True when `text` ends with `byte` standing as a character of its own.
bool EndsWithChar(std::string_view text, char byte);

// True when `text` ends with a lead byte that has no trail byte after it:
// a bracket written right behind it would read back as its second half.
bool EndsWithLoneLeadByte(std::string_view text);

// True when `byte` starts a character somewhere in `text`.
bool ContainsChar(std::string_view text, char byte);

// ReplaceAll that only takes occurrences starting at a character boundary.
std::string ReplaceAllAtCharStarts(std::string_view text, std::string_view from,
                                   std::string_view to);

// The first `maxBytes` bytes of `text`, shortened so that no two-byte
// character is split.
std::string_view PrefixWithoutSplitChar(std::string_view text, std::size_t maxBytes);

}  // namespace distance
