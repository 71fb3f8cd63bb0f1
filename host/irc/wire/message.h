// IRC protocol messages: parsing a received line and formatting one to send.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace distline::irc {

// One IRC message, as in
//   @time=12:00;x :alice!al@example.net PRIVMSG #room :!move,5 and on
// prefix "alice!al@example.net", command "PRIVMSG", params {"#room",
// "!move,5 and on"}, tags "time=12:00;x". Of the tags the bot reads only
// `account` (who the sender is logged in as); it never sends any.
struct Message {
  std::string prefix;   // without the leading ":"; empty when absent
  std::string command;  // upper case: "PRIVMSG", "332"
  std::vector<std::string> params;
  std::string tags = {};  // without the leading "@", still escaped

  // The parameter at `index`, or "" when the message has fewer.
  std::string_view Param(std::size_t index) const;
  // The value of the tag `key`, unescaped ("" for a tag without a value),
  // or nothing when the message has no such tag.
  // Example: tags "account=alice;time=x" -> Tag("account") == "alice"
  std::optional<std::string> Tag(std::string_view key) const;
};

// Parses one line without its CR LF. Returns nothing for a line that holds
// no command (empty, only tags or a prefix, or an empty prefix or tag key)
// or whose command is not a word of ASCII letters and digits.
std::optional<Message> ParseMessage(std::string_view line);

// Writes the message without CR LF. The last parameter is written as a
// trailing one (":text") when it is empty, holds a space or starts with ":".
// Throws std::invalid_argument for a parameter before the last that could
// not be read back as one (empty, with a space, or starting with ":").
std::string FormatMessage(const Message& message);

// Shorthand for a message without tags or prefix.
std::string FormatCommand(std::string command, std::vector<std::string> params);

// The nick of a prefix: "alice" of "alice!al@example.net"; a server name
// comes back whole.
std::string_view PrefixNick(std::string_view prefix);

// Whether `name` is one word in a list of names: not empty, and no blank,
// comma or control character that would end it on the wire.
bool IsNameWord(std::string_view name);

// Whether `name` can be a channel: a name word that starts with #, &, +
// or !.
bool IsChannelName(std::string_view name);

}  // namespace distline::irc
