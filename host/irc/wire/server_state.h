// What the bot knows about the server and about itself on it, for the
// lifetime of one connection.
#pragma once

#include <string>
#include <string_view>

#include "host/irc/wire/isupport.h"
#include "host/irc/wire/line_budget.h"
#include "host/irc/wire/message.h"

namespace distline::irc {

struct ServerState {
  std::string nick;        // our nick as the server knows it
  std::string user;        // the user name we registered with
  std::string prefix;      // our nick!user@host, once the server has shown it
  std::string serverName;  // the prefix of the server's numerics
  ServerSupport support;

  // Whether the message's prefix is us.
  bool IsMe(std::string_view messagePrefix) const {
    return support.SameName(PrefixNick(messagePrefix), nick);
  }

  // Our prefix, or until the server shows it a guess on the long side (an
  // ident-less user name and a host name of 63 bytes), so limits computed
  // from it are never too generous.
  std::string PrefixOrEstimate() const {
    if (!prefix.empty()) return prefix;
    return nick + "!~" + user + "@" + std::string(63, 'h');
  }

  TopicEcho Echo() const {
    return {PrefixOrEstimate(), serverName, nick, support.TopicLength()};
  }
};

}  // namespace distline::irc
