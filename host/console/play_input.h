// What a line typed in an interactive session asks for: a word of the
// session itself (help, show, nick NAME, quit; a leading "/" is allowed as
// in IRC clients) or a message for the channel.
#pragma once

#include <string>
#include <string_view>

namespace distline {

struct PlayInput {
  enum class Kind { Nothing, Help, Show, Nick, Quit, Message };
  Kind kind;
  // Message: the argument word, with blanks around its commas taken out
  // ("!left, 5, Bob" -> "!left,5,Bob"). Nick: the new nick.
  std::string word;
  // Message: text after the argument word, which a channel would ignore
  // too. Nick: anything after the nick.
  std::string ignored;
};

// Example: ReadPlayInput("  !dist, A, B  please") -> {Message, "!dist,A,B", "please"}
PlayInput ReadPlayInput(std::string_view line);

}  // namespace distline
