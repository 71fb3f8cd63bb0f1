// What the web page learns from the IRC connection beyond the topics
// (which the bot raises as it accepts them, host/core/shown_topic.h):
// whether a channel is secret (+s) or private (+p), asked with MODE after
// each join, and the channels the bot leaves. It only reads messages and
// asks for modes; the game never waits for it. The modes are kept in the
// bot's record of each channel (channel_records.h).
//
//   :irc.example 324 bot #room +nts       the modes: secret, not shown
//   :alice!u@h MODE #room -s              shown again
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/irc/bot/channel_records.h"
#include "host/irc/wire/message.h"
#include "host/irc/wire/server_state.h"
#include "host/web/table_board.h"

namespace distline::irc {

class WebFeed {
 public:
  // `board` and `channels` (the bot's records, whose modes the feed keeps)
  // must outlive the feed; `sendNow` sends a line to the server at once
  // (MODE queries after joins).
  WebFeed(web::TableBoard& board, ChannelRecords& channels,
          std::function<void(std::string)> sendNow);

  // One message from the server, after registration.
  void Receive(const Message& message, const ServerState& server);

  // The connection is gone: the channels' modes are unknown until the
  // next join. Told before the bot forgets the channels it was invited to.
  void Disconnected();

 private:
  // The board compares names as the server does; a CASEMAPPING that
  // changes re-keys it.
  void FoldAs(Casemapping mapping);
  void OnModes(BotChannel& channel, std::string_view changes, bool replaceAll);

  web::TableBoard& board_;
  ChannelRecords& channels_;
  std::function<void(std::string)> sendNow_;
  std::optional<Casemapping> folding_;  // nothing until the first message
};

}  // namespace distline::irc
