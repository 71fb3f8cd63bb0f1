// One IRC line as the IRC plugin hands it to a signal, read by the IRC
// plugin's own parser (the info irc_message_parse), so that tags, prefixes
// and the trailing parameter are read as WeeChat reads them:
//
//   @time=... :alice!al@example.net PRIVMSG #room :!left,3,Bob
//     -> nick "alice", user@host "al@example.net", command "PRIVMSG",
//        params {"#room", "!left,3,Bob"}
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace distline::weechat {

struct IrcLine {
  std::string nick;     // the sender's nick; "" for a server or our own line
  std::string userHost;  // the sender's user@host ("al@example.net"), "" when not shown
  std::string command;  // upper case: "PRIVMSG", "332"
  std::vector<std::string> params;

  // The parameter at `index`, "" when there are fewer.
  std::string_view Param(std::size_t index) const {
    return index < params.size() ? std::string_view(params[index]) : std::string_view();
  }
};

// How many parameters are read at most; IRC allows 15.
inline constexpr std::size_t kMaxParams = 15;

// Reads `raw` (UTF-8, as the IRC plugin decoded it) received on `server`.
IrcLine ReadIrcLine(const std::string& server, const std::string& raw);

// The server's name in a signal's name: "libera,irc_in2_privmsg" -> "libera".
std::string_view SignalServer(std::string_view signal);

}  // namespace distline::weechat
