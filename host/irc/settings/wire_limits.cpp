#include "host/irc/settings/wire_limits.h"

#include "host/irc/wire/line_framer.h"
#include "host/irc/wire/message.h"

namespace distline::irc {
namespace {

// `line` carries `value` of setting `key`; `fixed` is the rest of the
// line's bytes, so the limit of the value is what is left of a line.
void CheckLine(std::string_view key, std::string_view value, const std::string& line,
               std::size_t fixed) {
  const std::string why = WhyNotFramed(line);
  if (why.empty()) return;
  const std::string limit = fixed < kMaxLineBytes
                                ? " (at most " + std::to_string(kMaxLineBytes - fixed) +
                                      " bytes, without CR, LF or NUL)"
                                : "";
  throw SettingsError(std::string(key) + ": a value of " + std::to_string(value.size()) +
                      " bytes cannot reach the server" + limit + ": " + why);
}

void CheckNickLine(std::string_view key, const std::string& nick) {
  CheckLine(key, nick, "NICK " + nick, 5);
}

}  // namespace

void CheckReachesServer(const IrcSettings& settings) {
  if (settings.server.size() > kLongestHostName) {
    throw SettingsError("server: a host name of " + std::to_string(settings.server.size()) +
                        " bytes cannot be looked up (at most " +
                        std::to_string(kLongestHostName) + ")");
  }
  CheckNickLine("nick", settings.nick);
  for (const std::string& nick : settings.alternateNicks) CheckNickLine("alt-nicks", nick);
  const std::string user = FormatCommand("USER", {settings.user, "0", "*", settings.realName});
  // The user name is one word (checked before), so a line that does not
  // frame is the real name's doing unless the user name is the longer.
  // The limits count the ":" that a real name with a blank needs.
  const std::size_t userWords = std::string_view("USER  0 * :").size();
  if (settings.user.size() > settings.realName.size()) {
    CheckLine("user", settings.user, user, userWords + settings.realName.size());
  }
  CheckLine("realname", settings.realName, user, userWords + settings.user.size());
  const WireCodec codec(settings.encoding);
  for (const std::string& channel : settings.channels) {
    std::string wire;
    try {
      wire = codec.Encode(channel);
    } catch (const EncodingError&) {
      continue;
    }
    CheckLine("channels", wire, "JOIN " + wire, 5);
  }
}

}  // namespace distline::irc
