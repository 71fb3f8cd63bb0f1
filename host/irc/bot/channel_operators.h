// Who is a channel operator in the bot's channels, as far as the server
// told the bot: the names list on joining (353, with the status prefixes
// the server announces in PREFIX), and every MODE +o/-o, NICK, PART, KICK
// and QUIT after it. A channel operator may take back a change somebody
// else made (!undo).
//
// Nicks and channels are compared as the server compares them (its
// CASEMAPPING). What the server sends is bounded here: so many channels,
// so many operators per channel; beyond that a nick is simply not known as
// an operator, which only costs that operator an undo of others' changes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/irc/wire/message.h"
#include "host/irc/wire/server_state.h"

namespace distline::irc {

class ChannelOperators {
 public:
  static constexpr std::size_t kMaxChannels = 1024;
  static constexpr std::size_t kMaxOperators = 512;  // per channel

  // One message from the server (wire bytes, nicks as it spells them).
  void Receive(const Message& message, const ServerState& server);

  // Whether `nick` is an operator of `channel` (both in wire bytes).
  bool IsOperator(std::string_view channel, std::string_view nick,
                  const ServerState& server) const;

  // The connection is gone: the next one learns everything afresh.
  void Clear() { channels_.clear(); }

 private:
  struct Channel {
    std::string name;
    std::vector<std::string> operators;
  };

  Channel* Find(std::string_view channel, const ServerState& server);
  const Channel* Find(std::string_view channel, const ServerState& server) const;
  Channel* Make(std::string_view channel, const ServerState& server);
  void Forget(std::string_view channel, const ServerState& server);
  void Promote(std::string_view channel, std::string_view nick, const ServerState& server);
  void Demote(Channel& channel, std::string_view nick, const ServerState& server);

  void OnNames(const Message& message, const ServerState& server);
  void OnMode(const Message& message, const ServerState& server);
  void OnNick(const Message& message, const ServerState& server);
  void OnLeft(std::string_view channel, std::string_view nick, const ServerState& server);

  std::vector<Channel> channels_;
};

// The status prefixes of PREFIX that stand for channel operator or above
// ("~&@" for "(qaohv)~&@%+"), and those of any status ("~&@%+"). Without a
// PREFIX the usual "(ov)@+".
struct StatusPrefixes {
  std::string operators;
  std::string all;
  std::string operatorModes;  // "qao"
  std::string allModes;       // "qaohv"
};
StatusPrefixes ReadStatusPrefixes(const ServerSupport& support);

}  // namespace distline::irc
