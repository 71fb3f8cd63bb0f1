// A private answer begins with the channel it concerns in brackets:
// "[#battle] Not run: ...". Chat clients show a notice to a nick that
// begins so in that channel's window (WeeChat's notice_welcome_redirect,
// on by default), where the player typed the command; without it the
// answer lands in the server's window, and the player sees nothing happen.
// The bot's notices and the chat-client plugin's both begin so.
#pragma once

#include <string>
#include <string_view>

namespace distline {

// "[#battle] " for "#battle"; "" for no channel (a message to the bot alone).
std::string ChannelPrefix(std::string_view channel);

}  // namespace distline
