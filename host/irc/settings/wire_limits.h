// The settings that go to the server in a line of their own, checked at
// start-up against what one IRC line can carry (510 bytes before CR LF, no
// CR, LF or NUL inside). A value that cannot fit would never reach the
// server: the bot would connect, fail to register or join, and try again
// for ever with a reason that points elsewhere. Better to stop at once.
//
//   NICK <nick>                       (the nick and each alternate nick)
//   USER <user> 0 * :<realname>
//   JOIN <channel>                    (each channel, in the network's encoding)
#pragma once

#include "host/irc/settings/irc_settings.h"

namespace distline::irc {

// The longest host name the resolver can look up.
inline constexpr std::size_t kLongestHostName = 253;

// Throws SettingsError naming the setting and its limit when a value cannot
// reach the server. Channels the network's encoding cannot spell pass here
// (the caller says so with the encoding's own reason).
void CheckReachesServer(const IrcSettings& settings);

}  // namespace distline::irc
