// Reading one line of console input with a bound, for `distline script`
// and for `distline play` when its input is no terminal. A line is read a
// byte at a time and kept only up to the bound: a longer one is read to its
// end and dropped, so memory never grows with the length of a line.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace distline {

// The longest input line a console takes: more than any command can be.
// A command carries a map of at most 4,095 bytes in the library's Shift-JIS,
// which takes up to three times as many bytes in UTF-8, besides a nick,
// a channel and the trigger word.
inline constexpr std::size_t kLongestInputLine = 16 * 1024;

enum class InputLineKind { Line, TooLong, End };

// Reads the next line of `in` into `line`, without its "\n". TooLong: the
// line had more than `limit` bytes; `line` then holds its first `limit`
// bytes and the rest of it was read and dropped. End: nothing was left to
// read. A last line without "\n" is a line.
InputLineKind ReadInputLine(std::istream& in, std::string& line,
                            std::size_t limit = kLongestInputLine);

}  // namespace distline
