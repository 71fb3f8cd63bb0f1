// What the web page learns from the IRC connection: every topic a
// channel shows (the bot's own echoes, topics set by hand), credited to
// the player whose command made it; whether a channel is secret (+s) or
// private (+p), asked with MODE after each join; and the channels the
// bot leaves. It only reads messages and asks for modes; the game never
// waits for it.
//
//   :bot!u@h TOPIC #room :A-3m-B           the echo of a move by alice
//   :irc.example 324 bot #room +nts       the modes: secret, not shown
//   :alice!u@h MODE #room -s              shown again
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "host/irc/message.h"
#include "host/irc/server_state.h"
#include "host/irc/wire_codec.h"
#include "host/web/channel_board.h"

namespace distline::irc {

// Lines published and not echoed yet, per channel, that the feed keeps
// to credit echoes.
inline constexpr std::size_t kPublishedKept = 16;

class WebFeed {
 public:
  using Clock = std::chrono::system_clock;

  // `board`, `codec` must outlive the feed; `sendNow` sends a line to the
  // server at once (MODE queries after joins).
  WebFeed(web::ChannelBoard& board, const WireCodec& codec,
          std::function<void(std::string)> sendNow, std::function<Clock::time_point()> now);

  // A command of `nick` is about to publish `topic` (UTF-8) in `channel`.
  void Publishing(std::string_view channel, std::string_view nick, std::string_view command,
                  std::string_view topic);

  // One message from the server, after registration.
  void Receive(const Message& message, const ServerState& server);

  // The connection is gone: the channels' modes are unknown until the
  // next join.
  void Disconnected();

 private:
  struct Published {
    std::string nick;
    std::string command;
    std::string topic;
  };
  struct Modes {
    bool secret = false;
    bool isPrivate = false;
    bool known = false;  // the 324 answer came
  };

  void Follow(const Message& message, const ServerState& server);
  void OnTopic(std::string_view channel, std::string_view wireTopic, std::string_view setter,
               bool byUs, std::string_view ourNick);
  void OnTopicSetter(std::string_view channel, std::string_view setter, std::string_view seconds);
  void OnModes(std::string_view channel, std::string_view changes, bool replaceAll);

  web::ChannelBoard& board_;
  const WireCodec& codec_;
  std::function<void(std::string)> sendNow_;
  std::function<Clock::time_point()> now_;
  std::map<std::string, std::deque<Published>, std::less<>> published_;  // by folded channel
  std::map<std::string, Modes, std::less<>> modes_;                      // by folded channel
};

}  // namespace distline::irc
