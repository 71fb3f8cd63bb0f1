#include "host/irc/bot/web_feed.h"

#include "host/core/charset.h"

namespace distline::irc {
namespace {

bool IsChannel(std::string_view name) {
  return !name.empty() && (name[0] == '#' || name[0] == '&' || name[0] == '+' || name[0] == '!');
}

}  // namespace

WebFeed::WebFeed(web::TableBoard& board, const WireCodec& codec,
                 std::function<void(std::string)> sendNow)
    : board_(board), codec_(codec), sendNow_(std::move(sendNow)) {}

void WebFeed::Receive(const Message& message, const ServerState& server) {
  FoldAs(server.support.casemapping());
  try {
    Follow(message, server);
  } catch (const EncodingError&) {
    // A name the network's encoding cannot read: the bot cannot play
    // there either, and the page shows what it showed.
  }
}

void WebFeed::FoldAs(Casemapping mapping) {
  if (folding_ == mapping) return;
  folding_ = mapping;
  board_.UseFold([mapping](std::string_view name) { return FoldName(name, mapping); });
  std::map<std::string, Modes, std::less<>> keyed;
  for (auto& [key, modes] : modes_) keyed.emplace(FoldName(modes.channel, mapping), modes);
  modes_ = std::move(keyed);
}

void WebFeed::Follow(const Message& message, const ServerState& server) {
  const auto& command = message.command;
  if (command == "JOIN" && server.IsMe(message.prefix)) {
    // :bot!u@h JOIN #room  ->  MODE #room, answered by 324
    sendNow_("MODE " + std::string(message.Param(0)));
  } else if (command == "324") {
    // :irc.example 324 bot #room +nst
    OnModes(codec_.Decode(message.Param(1)), message.Param(2), true);
  } else if (command == "MODE" && IsChannel(message.Param(0))) {
    OnModes(codec_.Decode(message.Param(0)), message.Param(1), false);
  } else if ((command == "PART" && server.IsMe(message.prefix)) ||
             (command == "KICK" && server.support.SameName(message.Param(1), server.nick))) {
    const std::string channel = codec_.Decode(message.Param(0));
    board_.Forget(channel);
    modes_.erase(FoldName(channel, *folding_));
  }
}

void WebFeed::Disconnected() {
  for (const auto& [key, modes] : modes_) board_.SetSecret(modes.channel, true);
  modes_.clear();
}

// Reads "+nst" (all the modes, from 324) or "-s+p" (a change). Only s and
// p matter, and neither takes an argument, so the arguments of other
// modes can be passed over.
void WebFeed::OnModes(std::string_view channel, std::string_view changes, bool replaceAll) {
  Modes& modes = modes_[FoldName(channel, *folding_)];
  if (modes.channel.empty()) modes.channel = std::string(channel);
  if (replaceAll) {
    modes.secret = modes.isPrivate = false;
    modes.known = true;
  }
  bool adding = true;
  for (const char c : changes) {
    if (c == '+' || c == '-') adding = c == '+';
    if (c == 's') modes.secret = adding;
    if (c == 'p') modes.isPrivate = adding;
  }
  // A change before the 324 answer says nothing of the other mode.
  if (!modes.known) return;
  board_.SetSecret(channel, modes.secret || modes.isPrivate);
}

}  // namespace distline::irc
