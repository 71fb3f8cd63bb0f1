#include "host/irc/wire/message.h"

#include <algorithm>
#include <stdexcept>

#include "host/core/ascii.h"

namespace distline::irc {
namespace {

// The grammar the parser reads (RFC 1459 with IRCv3 message tags):
//   line     = [ "@" tags SPACE ] [ ":" prefix SPACE ] command params
//   tags     = tag *( ";" tag )        tag = key [ "=" escaped-value ]
//   command  = 1*( letter / digit )   ("PRIVMSG", "332")
//   params   = *( SPACE middle ) [ SPACE ":" trailing ]
//   middle   = a word that does not start with ":"
//   trailing = the rest of the line, spaces included
// Runs of spaces count as one separator, as servers are lenient there too.

std::string_view TakeWord(std::string_view& rest) {
  const std::size_t end = std::min(rest.find(' '), rest.size());
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

void SkipSpaces(std::string_view& rest) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
}

// Tags are read only far enough to refuse a tag without a key.
bool TagsAreWellFormed(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(';'), text.size());
    const std::string_view tag = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!tag.empty() && tag.front() == '=') return false;
  }
  return true;
}

// A word of ASCII letters and digits; anything else (a second "@" or ":"
// where the command should stand, say) could not be written back as the
// same message.
bool IsCommandWord(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
  });
}

bool FitsAsMiddle(std::string_view param) {
  return !param.empty() && param.front() != ':' &&
         param.find(' ') == std::string_view::npos;
}

}  // namespace

std::string_view Message::Param(std::size_t index) const {
  return index < params.size() ? std::string_view(params[index]) : "";
}

// A tag value's escapes: \: for ";", \s for a blank, \\, \r, \n; a
// backslash before anything else stands for that character, and one at
// the end for nothing.
std::optional<std::string> Message::Tag(std::string_view key) const {
  std::string_view rest = tags;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(';'), rest.size());
    const std::string_view tag = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const std::size_t equals = std::min(tag.find('='), tag.size());
    if (tag.substr(0, equals) != key) continue;
    const std::string_view escaped = tag.substr(std::min(equals + 1, tag.size()));
    std::string value;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
      if (escaped[i] != '\\') {
        value += escaped[i];
        continue;
      }
      if (++i == escaped.size()) break;
      switch (escaped[i]) {
        case ':': value += ';'; break;
        case 's': value += ' '; break;
        case 'r': value += '\r'; break;
        case 'n': value += '\n'; break;
        default: value += escaped[i];
      }
    }
    return value;
  }
  return std::nullopt;
}

std::optional<Message> ParseMessage(std::string_view line) {
  Message message;
  SkipSpaces(line);
  if (!line.empty() && line.front() == '@') {
    line.remove_prefix(1);
    const std::string_view tags = TakeWord(line);
    if (!TagsAreWellFormed(tags)) return std::nullopt;
    message.tags = tags;
    SkipSpaces(line);
  }
  if (!line.empty() && line.front() == ':') {
    line.remove_prefix(1);
    message.prefix = TakeWord(line);
    if (message.prefix.empty()) return std::nullopt;
    SkipSpaces(line);
  }
  message.command = AsciiUpper(TakeWord(line));
  if (!IsCommandWord(message.command)) return std::nullopt;
  for (SkipSpaces(line); !line.empty(); SkipSpaces(line)) {
    if (line.front() == ':') {
      message.params.emplace_back(line.substr(1));
      break;
    }
    message.params.emplace_back(TakeWord(line));
  }
  return message;
}

std::string FormatMessage(const Message& message) {
  std::string line;
  if (!message.prefix.empty()) line += ':' + message.prefix + ' ';
  line += message.command;
  for (std::size_t i = 0; i < message.params.size(); ++i) {
    const std::string& param = message.params[i];
    const bool last = i + 1 == message.params.size();
    if (FitsAsMiddle(param)) {
      line += ' ' + param;
    } else if (last) {
      line += " :" + param;
    } else {
      throw std::invalid_argument("IRC parameter cannot stand before the last: " +
                                  param);
    }
  }
  return line;
}

std::string FormatCommand(std::string command, std::vector<std::string> params) {
  Message message;
  message.command = std::move(command);
  message.params = std::move(params);
  return FormatMessage(message);
}

std::string_view PrefixNick(std::string_view prefix) {
  return prefix.substr(0, prefix.find_first_of("!@"));
}

bool IsNameWord(std::string_view name) {
  return !name.empty() && name.find_first_of(" ,\t\r\n\a") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool IsChannelName(std::string_view name) {
  return IsNameWord(name) && std::string_view("#&+!").find(name.front()) != std::string_view::npos;
}

}  // namespace distline::irc
