/*
 * Connects the host's own commands and their history to IRC. Each server message updates channel
 * operators, player identities, and the history's record of who came and went. Commands run with
 * the asker's operator status and the server's nick comparison. Published changes wait per channel
 * in `unshown_` until the channel echoes their map (Confirm) or the publisher gives up on them
 * (GiveUp), which withdraws them from the history. Any change to the history calls the owner's
 * callback.
 */
#include "host/irc/bot/bot_own_commands.h"

#include <algorithm>
#include <ctime>

#include "host/core/charset.h"

namespace distline::irc {

BotOwnCommands::BotOwnCommands(const CommandRoundTrip& roundTrip, const WireCodec& codec)
    : roundTrip_(roundTrip), codec_(codec) {}

// An undecodable wire string yields nothing instead of throwing, and callers then drop the
// message.
std::optional<std::string> BotOwnCommands::Decoded(std::string_view wire) const {
  try {
    return codec_.Decode(wire);
  } catch (const EncodingError&) {
    return std::nullopt;
  }
}

SameNick BotOwnCommands::SameNickOn(const ServerState& server) const {
  // The lambda captures `server` by reference, so the SameNick it returns is usable only while
  // that ServerState lives.
  return [&server](std::string_view a, std::string_view b) { return server.support.SameName(a, b); };
}

void BotOwnCommands::Observe(const Message& message, const ServerState& server,
                             const ChannelNames* channel) {
  operators_.Receive(message, server);
  // FollowPlayers reads identities_ before this message updates them.
  FollowPlayers(message, server, channel);
  identities_.Receive(message, server);
}

// :alice!~al@example.net NICK alicia
// :alice!~al@example.net JOIN #room           (and PRIVMSG #room: seen)
// :alice!~al@example.net PART #room           (and KICK #room alice, QUIT)
void BotOwnCommands::FollowPlayers(const Message& message, const ServerState& server,
                                   const ChannelNames* channel) {
  const std::string& command = message.command;
  const SameNick same = SameNickOn(server);
  // A KICK concerns the kicked nick in its second parameter, and every other command concerns its
  // sender; messages about the bot's own nick are skipped.
  const std::string_view wireNick = command == "KICK" ? message.Param(1) : PrefixNick(message.prefix);
  if (server.support.SameName(wireNick, server.nick)) return;
  const auto nick = Decoded(wireNick);
  if (!nick || nick->empty()) return;
  bool changed = false;
  if (command == "TOPIC" && channel != nullptr) {
    // A TOPIC only notes its setter; TopicShown uses that note once the channel shows the topic.
    topicSetter_ = {channel->name, *nick, IdentityOf(message)};
  } else if (command == "NICK") {
    const auto to = Decoded(message.Param(0));
    if (!to || *to == *nick) return;
    changed = history_.RenameNick(*nick, *to, IdentityOf(message), same);
  } else if (command == "QUIT") {
    // A QUIT carries no channel, so the empty name is passed instead of one.
    changed = history_.PlayerLeft("", *nick, same);
  } else if (channel == nullptr) {
    return;
  } else if (command == "JOIN" || command == "PRIVMSG") {
    changed = history_.PlayerSeen(channel->name, {*nick, IdentityOf(message)}, same);
  } else if (command == "PART" || command == "KICK") {
    changed = history_.PlayerLeft(channel->name, *nick, same);
  }
  if (changed) Changed();
}

std::string BotOwnCommands::ChosenLabel(const ChannelNames& channel, std::string_view nick,
                                         std::string_view identity,
                                         const ServerState& server) const {
  return commands_.ChosenLabel(channel.name, {nick, identity}, SameNickOn(server));
}

CommandResult BotOwnCommands::Run(std::string_view nick, std::string_view identity,
                                   const ChannelNames& channel, std::string_view typedWord,
                                   Action action, TableState* table, Language language,
                                   const ServerState& server) {
  bool operatorHere = false;
  try {
    // A nick that cannot be encoded for the wire counts as no operator.
    operatorHere = operators_.IsOperator(channel.wire, codec_.Encode(nick), server);
  } catch (const EncodingError&) {
  }
  OwnCommand command{action, nick, channel.name, typedWord, table, operatorHere,
                     std::time(nullptr), language, SameNickOn(server)};
  command.identity = identity;
  const CommandResult result = commands_.Run(command);
  // A command that changed the history itself (!iam choosing a label) has
  // it written soon; a published change is told in Published.
  if (history_.Changed()) Changed();
  return result;
}

void BotOwnCommands::Published(std::string_view nick, std::string_view identity,
                                const ChannelNames& channel, std::string_view typedWord,
                                const CommandResult& result) {
  commands_.Published({nick, identity}, channel.name, typedWord, result, std::time(nullptr));
  if (const ChannelHistory* history = history_.book().Find(channel.name);
      history != nullptr && !history->entries.empty()) {
    // The entry just recorded is the history's newest, so it is kept here as unshown.
    auto& unshown = unshown_[channel.name];
    unshown.push_back(history->entries.back());
    if (unshown.size() > kHistoryDepth) unshown.pop_front();
  }
  Changed();
}

void BotOwnCommands::Confirm(std::string_view channel, std::string_view mapCp932) {
  const auto found = unshown_.find(channel);
  if (found == unshown_.end()) return;
  auto& unshown = found->second;
  // The search runs from the newest, and the match and everything older are erased, since base()
  // points just past the match. For example, unshown A, B, C with an echo of B's map leaves only
  // C.
  const auto shown = std::find_if(unshown.rbegin(), unshown.rend(), [mapCp932](const auto& entry) {
    return entry.after == mapCp932;
  });
  if (shown == unshown.rend()) return;
  unshown.erase(unshown.begin(), shown.base());
  if (unshown.empty()) unshown_.erase(found);
}

std::vector<HistoryEntry> BotOwnCommands::GiveUp(std::string_view channel) {
  const auto found = unshown_.find(channel);
  if (found == unshown_.end()) return {};
  std::vector<HistoryEntry> given(found->second.begin(), found->second.end());
  unshown_.erase(found);
  bool withdrawn = false;
  for (auto entry = given.rbegin(); entry != given.rend(); ++entry) {
    // Withdraw is called before `||`, so a true `withdrawn` never skips it; entries go from the
    // newest back.
    withdrawn = history_.Withdraw(channel, *entry) || withdrawn;
  }
  if (withdrawn) Changed();
  return given;
}

std::string BotOwnCommands::LineOf(std::string_view channel, const TableState* table) const {
  // The table's line comes first; otherwise the store's, where any reply other than a topic means
  // no map.
  if (table != nullptr && table->lineCp932) return *table->lineCp932;
  const Reply stored = roundTrip_.StoredLine("*", channel);
  return stored.kind == ReplyKind::Topic ? std::string(stored.TextCp932()) : std::string();
}

// Only a topic that took the map away counts: its first word is no map,
// so the store holds none after it. A topic with another map in it is a
// new map set by hand, which !undo does not take back.
void BotOwnCommands::TopicShown(const ShownTopic& shown, TableState* table) {
  if (shown.source == ShownTopic::Source::Found && table != nullptr) {
    // Only a topic found on joining, with a table, can restore the turn order that was cut to fit.
    if (auto whole = commands_.WithWholeOrder(shown.channel, shown.parts)) {
      table->SetNewest(std::move(*whole));
    }
  }
  if (shown.source == ShownTopic::Source::Ours) {
    try {
      // The echo's map is converted to CP932 to compare with the entries' after; a map that cannot
      // be converted confirms nothing.
      Confirm(shown.channel, Utf8ToCp932(shown.parts.map));
    } catch (const EncodingError&) {
    }
    return;
  }
  // This only counts when another party's topic replaced a map and left the channel without one.
  if (shown.source != ShownTopic::Source::Other || shown.lineBeforeCp932.empty()) return;
  if (!LineOf(shown.channel, table).empty()) return;
  // The TOPIC that set it is the message just observed.
  const bool fromSetter = shown.channel == topicSetter_.channel && shown.who == topicSetter_.nick;
  commands_.TopicSetByHand(shown.channel,
                           {shown.who, fromSetter ? topicSetter_.identity : std::string_view()},
                           shown.topic, shown.lineBeforeCp932, std::time(nullptr));
  Changed();
}

}  // namespace distline::irc
