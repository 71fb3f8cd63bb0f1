/*
 * Tracks, per channel, which nicks hold operator status or higher, from names lists, MODE changes,
 * NICK, PART, KICK, QUIT and the bot's own JOIN, and answers IsOperator from that. Two indexes
 * must agree: channels_ maps each folded channel name to its operators (folded nick to spelling),
 * and channelsOf_ maps each folded nick to the folded channels where it is an operator; Add and
 * Remove change both together. Every handler reaches FoldAs, directly or through Find or Make,
 * before it looks anything up, so keys stay folded under the server's present CASEMAPPING. PREFIX
 * and CHANMODES are read afresh from the server's support for each names list and MODE.
 */
#include "host/irc/bot/channel_operators.h"

#include <algorithm>

namespace distline::irc {
namespace {

// "alice!al@example.net" (a names list with user and host) -> "alice"
std::string_view NickOfName(std::string_view name) { return name.substr(0, name.find('!')); }

// The channel modes that take a parameter when set and when unset (lists
// and keys, CHANMODES A and B, and the status modes), and those that take
// one only when set (C).
struct ModeParameters {
  std::string always;
  std::string whenSet;
};

// Status modes take a parameter both ways, so they seed `always`; commas count groups, groups A
// and B join `always`, C joins `whenSet`, and group D and any after it take none. With the
// defaults and PREFIX (ov)@+ this gives always "ovbeIk" and whenSet "l".
ModeParameters ReadModeParameters(const ServerSupport& support, const StatusPrefixes& prefixes) {
  const std::string modes = support.Value("CHANMODES").value_or("beI,k,l,imnpst");
  ModeParameters parameters{prefixes.allModes, ""};
  std::size_t group = 0;
  for (const char mode : modes) {
    if (mode == ',') {
      ++group;
    } else if (group < 2) {
      parameters.always += mode;
    } else if (group == 2) {
      parameters.whenSet += mode;
    }
  }
  return parameters;
}

}  // namespace

// Parses "(modes)symbols"; a value lacking the leading '(' or a ')', or whose two lists differ in
// length, falls back to the usual ov/@+.
StatusPrefixes ReadStatusPrefixes(const ServerSupport& support) {
  const std::string value = support.Value("PREFIX").value_or("(ov)@+");
  StatusPrefixes prefixes;
  const std::size_t close = value.find(')');
  if (value.starts_with('(') && close != std::string::npos) {
    const std::string modes = value.substr(1, close - 1);
    const std::string symbols = value.substr(close + 1);
    if (modes.size() == symbols.size()) {
      prefixes.allModes = modes;
      prefixes.all = symbols;
      // The modes are listed from the highest status down: operator and
      // every status above it.
      const std::size_t op = modes.find('o');
      // Example: "(qaohv)~&@%+" has 'o' at index 2, giving operatorModes "qao" and operators
      // "~&@". Without an 'o' both stay empty, and no prefix or mode makes anyone an operator.
      if (op != std::string::npos) {
        prefixes.operatorModes = modes.substr(0, op + 1);
        prefixes.operators = symbols.substr(0, op + 1);
      }
      return prefixes;
    }
  }
  // In declaration order: operators "@", all "@+", operatorModes "o", allModes "ov".
  return {"@", "@+", "o", "ov"};
}

void ChannelOperators::Receive(const Message& message, const ServerState& server) {
  const std::string& command = message.command;
  if (command == "353") return OnNames(message, server);
  if (command == "MODE") return OnMode(message, server);
  if (command == "NICK") return OnNick(message, server);
  if (command == "JOIN" && server.IsMe(message.prefix)) {
    // A names list follows and tells everything afresh.
    return Forget(message.Param(0), server.support);
  }
  if (command == "PART") return OnLeft(message.Param(0), PrefixNick(message.prefix), server);
  // KICK's second parameter is the kicked nick; PART's nick comes from the sender's prefix.
  if (command == "KICK") return OnLeft(message.Param(0), message.Param(1), server);
  if (command == "QUIT") return OnQuit(message, server);
}

bool ChannelOperators::IsOperator(std::string_view channel, std::string_view nick,
                                  const ServerState& server) {
  const Entry* found = Find(channel, server.support);
  return found != nullptr && found->second.operators.contains(server.support.FoldedName(nick));
}

// A CASEMAPPING that changes after operators are known (a reconnect to a
// server that folds otherwise) folds every name again from its spelling.
void ChannelOperators::FoldAs(const ServerSupport& support) {
  if (support.casemapping() == mapping_) return;
  // mapping_ changes before Make runs, so the FoldAs inside Make returns at once instead of
  // recursing. Channels or nicks that fold to one key under the new mapping merge, and channels
  // beyond kMaxChannels are dropped.
  mapping_ = support.casemapping();
  auto channels = std::move(channels_);
  Clear();
  for (const auto& [key, channel] : channels) {
    Entry* kept = Make(channel.name, support);
    if (kept == nullptr) continue;
    for (const auto& [nickKey, nick] : channel.operators) {
      // Checked per nick, so a merged channel still ends with at most kMaxOperators.
      if (kept->second.operators.size() < kMaxOperators) Add(*kept, nick);
    }
  }
}

ChannelOperators::Entry* ChannelOperators::Find(std::string_view channel,
                                                const ServerSupport& support) {
  FoldAs(support);
  const auto found = channels_.find(support.FoldedName(channel));
  return found == channels_.end() ? nullptr : &*found;
}

ChannelOperators::Entry* ChannelOperators::Make(std::string_view channel,
                                                const ServerSupport& support) {
  FoldAs(support);
  std::string key = support.FoldedName(channel);
  if (const auto found = channels_.find(key); found != channels_.end()) return &*found;
  // An existing channel is found even when the table is full; only a new one is refused.
  if (channels_.size() >= kMaxChannels) return nullptr;
  Entry& made = *channels_.try_emplace(std::move(key)).first;
  // The spelling is set only when the record is made; a later call spelling the name in another
  // case keeps the first.
  made.second.name = std::string(channel);
  return &made;
}

void ChannelOperators::Forget(std::string_view channel, const ServerSupport& support) {
  FoldAs(support);
  const auto found = channels_.find(support.FoldedName(channel));
  if (found == channels_.end()) return;
  while (!found->second.operators.empty()) {
    // The key is copied because Remove erases the element it lives in and then still looks it up
    // in channelsOf_; removing one by one also takes this channel out of channelsOf_.
    Remove(*found, std::string(found->second.operators.begin()->first));
  }
  channels_.erase(found);
}

void ChannelOperators::Add(Entry& channel, std::string_view nick) {
  // Folds by mapping_, which callers have brought up to date through FoldAs; insert_or_assign
  // keeps one entry per folded nick but updates its spelling.
  std::string nickKey = FoldName(nick, mapping_);
  channelsOf_[nickKey].insert(channel.first);
  channel.second.operators.insert_or_assign(std::move(nickKey), std::string(nick));
}

void ChannelOperators::Remove(Entry& channel, const std::string& nickKey) {
  if (channel.second.operators.erase(nickKey) == 0) return;
  const auto in = channelsOf_.find(nickKey);
  if (in == channelsOf_.end()) return;
  in->second.erase(channel.first);
  // A nick left in no channel leaves channelsOf_, so OnNick and OnQuit only find nicks that are
  // operators somewhere.
  if (in->second.empty()) channelsOf_.erase(in);
}

void ChannelOperators::Promote(std::string_view channel, std::string_view nick,
                               const ServerSupport& support) {
  Entry* found = Make(channel, support);
  if (found == nullptr || nick.empty()) return;
  // A full channel still respells a nick it already holds but takes no new one.
  if (found->second.operators.size() >= kMaxOperators &&
      !found->second.operators.contains(support.FoldedName(nick))) {
    return;
  }
  Add(*found, nick);
}

void ChannelOperators::Demote(std::string_view channel, std::string_view nick,
                              const ServerSupport& support) {
  // Find, not Make: demoting never creates a channel record.
  if (Entry* found = Find(channel, support)) Remove(*found, support.FoldedName(nick));
}

// :irc.example.net 353 distbot = #room :@alice +bob ~&carol dave
void ChannelOperators::OnNames(const Message& message, const ServerState& server) {
  const std::string_view channel = message.Param(2);
  const StatusPrefixes prefixes = ReadStatusPrefixes(server.support);
  std::string_view names = message.Param(3);
  while (!names.empty()) {
    // Runs of spaces between names are skipped; trailing spaces end the loop here.
    const std::size_t start = names.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    names.remove_prefix(start);
    const std::string_view name = names.substr(0, names.find(' '));
    names.remove_prefix(name.size());
    // Several prefixes may stand before the nick (multi-prefix).
    const std::size_t nickStart = std::min(name.find_first_not_of(prefixes.all), name.size());
    const std::string_view status = name.substr(0, nickStart);
    const std::string_view nick = NickOfName(name.substr(nickStart));
    if (status.find_first_of(prefixes.operators) != std::string_view::npos) {
      Promote(channel, nick, server.support);
    } else {
      // An entry without operator status demotes, clearing what an earlier list or mode left for
      // that nick.
      Demote(channel, nick, server.support);
    }
  }
}

// :alice!al@example.net MODE #room +o-v+l bob carol 10
void ChannelOperators::OnMode(const Message& message, const ServerState& server) {
  const std::string_view channel = message.Param(0);
  const StatusPrefixes prefixes = ReadStatusPrefixes(server.support);
  const ModeParameters parameters = ReadModeParameters(server.support, prefixes);
  std::size_t next = 2;  // the parameter the next mode that takes one uses
  bool setting = true;
  for (const char mode : message.Param(1)) {
    if (mode == '+' || mode == '-') {
      setting = mode == '+';
      continue;
    }
    const bool takesParameter =
        parameters.always.find(mode) != std::string::npos ||
        (setting && parameters.whenSet.find(mode) != std::string::npos);
    if (!takesParameter) continue;
    // Every mode that takes a parameter consumes one, operator mode or not, keeping parameters
    // aligned with their modes. For "+o-v+l bob carol 10" under the defaults: o takes bob
    // (promoted), v takes carol (skipped), l while setting takes 10; "-l" would take none.
    const std::string_view nick = message.Param(next++);
    // With no 'o' in PREFIX, operatorModes is empty and no mode changes anything here.
    if (prefixes.operatorModes.find(mode) == std::string::npos) continue;
    if (setting) {
      Promote(channel, nick, server.support);
    } else {
      // Dropped from one operator mode may leave another (+q and +o); the
      // bot cannot tell, and errs on the side of fewer undos.
      Demote(channel, nick, server.support);
    }
  }
}

// :alice!al@example.net NICK alicia
// The new nick takes the old one's place in each channel where it was an
// operator, and nowhere else.
void ChannelOperators::OnNick(const Message& message, const ServerState& server) {
  FoldAs(server.support);
  const auto in = channelsOf_.find(server.support.FoldedName(PrefixNick(message.prefix)));
  if (in == channelsOf_.end()) return;
  // The key is copied and the set moved out before the entry that holds them is erased.
  const std::string from = in->first;
  const std::unordered_set<std::string> channels = std::move(in->second);
  channelsOf_.erase(in);
  const std::string_view to = message.Param(0);
  for (const std::string& key : channels) {
    const auto channel = channels_.find(key);
    if (channel == channels_.end()) continue;
    // Erased directly rather than through Remove, since the old nick's channelsOf_ entry is
    // already gone; Add then builds the new nick's. A change of case alone folds to the same key
    // and only respells it; an empty new nick just drops the old one.
    channel->second.operators.erase(from);
    if (!to.empty()) Add(*channel, to);
  }
}

// :alice!al@example.net QUIT :gone
void ChannelOperators::OnQuit(const Message& message, const ServerState& server) {
  FoldAs(server.support);
  const auto in = channelsOf_.find(server.support.FoldedName(PrefixNick(message.prefix)));
  if (in == channelsOf_.end()) return;
  for (const std::string& key : in->second) {
    if (const auto channel = channels_.find(key); channel != channels_.end()) {
      // channelsOf_ is not touched until the loop ends, since the loop walks its entry.
      channel->second.operators.erase(in->first);
    }
  }
  channelsOf_.erase(in);
}

void ChannelOperators::OnLeft(std::string_view channel, std::string_view nick,
                              const ServerState& server) {
  // The bot itself leaving drops the whole channel; anyone else is only demoted.
  if (server.support.SameName(nick, server.nick)) return Forget(channel, server.support);
  Demote(channel, nick, server.support);
}

}  // namespace distline::irc
