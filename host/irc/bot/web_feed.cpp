#include "host/irc/bot/web_feed.h"

namespace distline::irc {

WebFeed::WebFeed(web::TableBoard& board, ChannelRecords& channels,
                 std::function<void(std::string)> sendNow)
    : board_(board), channels_(channels), sendNow_(std::move(sendNow)) {}

void WebFeed::FoldAs(Casemapping mapping) {
  if (folding_ == mapping) return;
  folding_ = mapping;
  board_.UseFold([mapping](std::string_view name) { return FoldName(name, mapping); });
}

void WebFeed::Receive(const Message& message, const ServerState& server) {
  FoldAs(server.support.casemapping());
  const auto& command = message.command;
  // :bot!u@h JOIN #room  ->  MODE #room, answered by 324
  if (command == "JOIN" && server.IsMe(message.prefix)) {
    if (channels_.Find(message.Param(0), server.support) != nullptr) {
      sendNow_("MODE " + std::string(message.Param(0)));
    }
    return;
  }
  // :irc.example 324 bot #room +nst
  const bool allModes = command == "324";
  if (allModes || command == "MODE") {
    BotChannel* channel = channels_.Find(message.Param(allModes ? 1 : 0), server.support);
    if (channel != nullptr) OnModes(*channel, message.Param(allModes ? 2 : 1), allModes);
    return;
  }
  if ((command == "PART" && server.IsMe(message.prefix)) ||
      (command == "KICK" && server.support.SameName(message.Param(1), server.nick))) {
    if (BotChannel* channel = channels_.Find(message.Param(0), server.support)) {
      board_.Forget(channel->name);
      channel->modes = {};
    }
  }
}

void WebFeed::Disconnected() {
  for (BotChannel& channel : channels_.all()) {
    if (channel.modes.known) board_.SetSecret(channel.name, true);
    channel.modes = {};
  }
}

// Reads "+nst" (all the modes, from 324) or "-s+p" (a change). Only s and
// p matter, and neither takes an argument, so the arguments of other
// modes can be passed over.
void WebFeed::OnModes(BotChannel& channel, std::string_view changes, bool replaceAll) {
  ChannelModes& modes = channel.modes;
  if (replaceAll) modes = {false, false, true};
  bool adding = true;
  for (const char c : changes) {
    if (c == '+' || c == '-') adding = c == '+';
    if (c == 's') modes.secret = adding;
    if (c == 'p') modes.isPrivate = adding;
  }
  // A change before the 324 answer says nothing of the other mode.
  if (!modes.known) return;
  board_.SetSecret(channel.name, modes.secret || modes.isPrivate);
}

}  // namespace distline::irc
