// Who is a channel operator in the bot's channels, as far as the server
// told the bot: the names list on joining (353, with the status prefixes
// the server announces in PREFIX), and every MODE +o/-o, NICK, PART, KICK
// and QUIT after it. A channel operator may take back a change somebody
// else made (!undo).
//
// Nicks and channels are compared as the server compares them: both are
// kept under their names folded by its CASEMAPPING (isupport.h), so that a
// MODE, PART or KICK finds its channel and nick in constant time however
// many channels the bot is in, and a NICK or QUIT visits only the channels
// where that nick is an operator. What the server sends is bounded here: so
// many channels, so many operators per channel; beyond that a nick is
// simply not known as an operator, which only costs that operator an undo
// of others' changes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "host/irc/wire/isupport.h"
#include "host/irc/wire/message.h"
#include "host/irc/wire/server_state.h"

namespace distline::irc {

class ChannelOperators {
 public:
  // As many channels as the bot keeps tables for (table_state.h): a look-up
  // costs the same in all of them.
  static constexpr std::size_t kMaxChannels = 10000;
  static constexpr std::size_t kMaxOperators = 512;  // per channel

  // One message from the server (wire bytes, nicks as it spells them).
  void Receive(const Message& message, const ServerState& server);

  // Whether `nick` is an operator of `channel` (both in wire bytes).
  bool IsOperator(std::string_view channel, std::string_view nick, const ServerState& server);

  // The connection is gone: the next one learns everything afresh.
  void Clear() {
    channels_.clear();
    channelsOf_.clear();
  }

 private:
  // One channel's operators, by their folded nicks; each keeps the nick as
  // the server spelt it, and the channel its name, to be folded again when
  // the server's CASEMAPPING changes.
  struct Channel {
    std::string name;
    std::unordered_map<std::string, std::string> operators;
  };

  // A channel with its folded name.
  using Entry = std::unordered_map<std::string, Channel>::value_type;

  // Every key under the server's present CASEMAPPING, before a look-up.
  void FoldAs(const ServerSupport& support);
  Entry* Find(std::string_view channel, const ServerSupport& support);
  // The channel, made when there is room; nullptr when there is none.
  Entry* Make(std::string_view channel, const ServerSupport& support);
  void Forget(std::string_view channel, const ServerSupport& support);
  void Promote(std::string_view channel, std::string_view nick, const ServerSupport& support);
  void Demote(std::string_view channel, std::string_view nick, const ServerSupport& support);
  // Adds `nick` to the channel's operators, and takes the folded nick
  // `nickKey` away, in both indexes.
  void Add(Entry& channel, std::string_view nick);
  void Remove(Entry& channel, const std::string& nickKey);

  void OnNames(const Message& message, const ServerState& server);
  void OnMode(const Message& message, const ServerState& server);
  void OnNick(const Message& message, const ServerState& server);
  void OnQuit(const Message& message, const ServerState& server);
  void OnLeft(std::string_view channel, std::string_view nick, const ServerState& server);

  Casemapping mapping_ = Casemapping::Rfc1459;  // as servers fold until they say otherwise
  // The channels by their folded names, and for each folded nick the
  // channels (folded) where it is an operator: NICK and QUIT visit those.
  std::unordered_map<std::string, Channel> channels_;
  std::unordered_map<std::string, std::unordered_set<std::string>> channelsOf_;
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
