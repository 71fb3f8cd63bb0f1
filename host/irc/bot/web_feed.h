// What the web page learns from the IRC connection beyond the topics
// (which the bot raises as it accepts them, host/core/shown_topic.h):
// whether a channel is secret (+s) or private (+p), asked with MODE after
// each join, and the channels the bot leaves. It only reads messages and
// asks for modes; the game never waits for it.
//
//   :irc.example 324 bot #room +nts       the modes: secret, not shown
//   :alice!u@h MODE #room -s              shown again
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/irc/wire/message.h"
#include "host/irc/wire/server_state.h"
#include "host/irc/wire/wire_codec.h"
#include "host/web/table_board.h"

namespace distline::irc {

class WebFeed {
 public:
  // `board`, `codec` must outlive the feed; `sendNow` sends a line to the
  // server at once (MODE queries after joins).
  WebFeed(web::TableBoard& board, const WireCodec& codec,
          std::function<void(std::string)> sendNow);

  // One message from the server, after registration.
  void Receive(const Message& message, const ServerState& server);

  // The connection is gone: the channels' modes are unknown until the
  // next join.
  void Disconnected();

 private:
  struct Modes {
    std::string channel;  // UTF-8, as the server spelled it first
    bool secret = false;
    bool isPrivate = false;
    bool known = false;  // the 324 answer came
  };

  // Names fold as the server folds them, here and on the board; a
  // CASEMAPPING that changes re-keys both.
  void FoldAs(Casemapping mapping);
  void Follow(const Message& message, const ServerState& server);
  void OnModes(std::string_view channel, std::string_view changes, bool replaceAll);

  web::TableBoard& board_;
  const WireCodec& codec_;
  std::function<void(std::string)> sendNow_;
  std::optional<Casemapping> folding_;  // nothing until the first message
  std::map<std::string, Modes, std::less<>> modes_;  // by folded channel
};

}  // namespace distline::irc
