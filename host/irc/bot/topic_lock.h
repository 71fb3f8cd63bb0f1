// Whether the bot can set a channel's topic after a kick. A kick takes the
// bot's channel-operator status with it; when it joins again a channel whose
// topic only operators may set (mode +t), the server would refuse every
// move. So after the rejoin's names list the bot asks for the channel's
// modes; when the channel is +t and the bot no operator, the players hear
// it once, at the rejoin, with what fixes it. Until somebody fixes it (gives
// the bot operator status, or sets -t), a move is refused to its player
// alone instead of being sent for the server to refuse and told again in
// the channel.
//
// Channels are named as configured (BotChannel::name); at most the bot's
// channels are kept, each with a few flags.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace distline::irc {

class TopicLock {
 public:
  // The bot was kicked from `channel`: its next join checks the modes.
  void Kicked(std::string_view channel);
  // The names list of a join ended: whether to ask for the channel's modes
  // (MODE #channel), once after a kick.
  bool AskModes(std::string_view channel);
  // The channel's modes: all of them (`allModes`, the 324 answer: "+nt")
  // or a change (MODE: "-t+o"), and whether the bot is an operator there
  // after it. Returns true when the players are to be told now that the
  // bot cannot set the topic.
  bool ModesSeen(std::string_view channel, std::string_view modes, bool allModes,
                 bool botIsOperator);
  // The server refused a TOPIC of ours (482), such as the newer line the
  // bot publishes right at the rejoin: the channel heard why from that
  // refusal, and the modes' answer then says it no second time.
  void Refused(std::string_view channel);
  // Whether the bot told the channel it cannot set the topic, and nothing
  // it saw since says otherwise.
  bool Locked(std::string_view channel) const;
  // The bot left the channel, or the connection is gone.
  void Left(std::string_view channel) { channels_.erase(std::string(channel)); }
  void Clear() { channels_.clear(); }

 private:
  struct Channel {
    bool kicked = false;        // until the modes are asked for
    bool awaitingModes = false;  // asked, the 324 not seen yet
    bool topicLocked = false;   // +t as far as known
    bool told = false;          // the players heard it cannot set the topic
    bool refused = false;       // a TOPIC was refused while the modes were awaited
  };
  std::map<std::string, Channel, std::less<>> channels_;
};

}  // namespace distline::irc
