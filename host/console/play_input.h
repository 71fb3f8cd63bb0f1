// What a line typed in an interactive session asks for: a word of the
// session itself (the session words of the trigger table: help, show,
// nick NAME, channel NAME, quit; a leading "/" is allowed as in IRC
// clients) or a message for the channel.
#pragma once

#include <string>
#include <string_view>

namespace distline {

struct PlayInput {
  // TooLong: a line longer than kLongestInputLine bytes (input_line.h),
  // more than any command; it is refused, unread.
  enum class Kind { Nothing, Help, Show, Nick, Channel, Quit, Message, TooLong };
  Kind kind;
  // Message: the argument word, with blanks around its commas taken out
  // ("!left, 5, Bob" -> "!left,5,Bob"). Nick, Channel: the new name.
  std::string word;
  // Message: text after the argument word, which a channel would ignore
  // too. Nick, Channel: anything after the name.
  std::string ignored;
};

// Example: ReadPlayInput("  !dist, A, B  please") -> {Message, "!dist,A,B", "please"}
PlayInput ReadPlayInput(std::string_view line);

}  // namespace distline
