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
      if (op != std::string::npos) {
        prefixes.operatorModes = modes.substr(0, op + 1);
        prefixes.operators = symbols.substr(0, op + 1);
      }
      return prefixes;
    }
  }
  return {"@", "@+", "o", "ov"};
}

void ChannelOperators::Receive(const Message& message, const ServerState& server) {
  const std::string& command = message.command;
  if (command == "353") return OnNames(message, server);
  if (command == "MODE") return OnMode(message, server);
  if (command == "NICK") return OnNick(message, server);
  if (command == "JOIN" && server.IsMe(message.prefix)) {
    // A names list follows and tells everything afresh.
    return Forget(message.Param(0), server);
  }
  if (command == "PART") return OnLeft(message.Param(0), PrefixNick(message.prefix), server);
  if (command == "KICK") return OnLeft(message.Param(0), message.Param(1), server);
  if (command == "QUIT") {
    for (Channel& channel : channels_) Demote(channel, PrefixNick(message.prefix), server);
  }
}

bool ChannelOperators::IsOperator(std::string_view channel, std::string_view nick,
                                  const ServerState& server) const {
  const Channel* found = Find(channel, server);
  if (found == nullptr) return false;
  return std::any_of(found->operators.begin(), found->operators.end(),
                     [&](const std::string& each) { return server.support.SameName(each, nick); });
}

ChannelOperators::Channel* ChannelOperators::Find(std::string_view channel,
                                                  const ServerState& server) {
  const auto found = std::find_if(channels_.begin(), channels_.end(), [&](const Channel& each) {
    return server.support.SameName(each.name, channel);
  });
  return found == channels_.end() ? nullptr : &*found;
}

const ChannelOperators::Channel* ChannelOperators::Find(std::string_view channel,
                                                        const ServerState& server) const {
  return const_cast<ChannelOperators*>(this)->Find(channel, server);
}

ChannelOperators::Channel* ChannelOperators::Make(std::string_view channel,
                                                  const ServerState& server) {
  if (Channel* found = Find(channel, server)) return found;
  if (channels_.size() >= kMaxChannels) return nullptr;
  return &channels_.emplace_back(Channel{std::string(channel), {}});
}

void ChannelOperators::Forget(std::string_view channel, const ServerState& server) {
  std::erase_if(channels_,
                [&](const Channel& each) { return server.support.SameName(each.name, channel); });
}

void ChannelOperators::Promote(std::string_view channel, std::string_view nick,
                               const ServerState& server) {
  Channel* found = Make(channel, server);
  if (found == nullptr || nick.empty() || IsOperator(channel, nick, server)) return;
  if (found->operators.size() >= kMaxOperators) return;
  found->operators.emplace_back(nick);
}

void ChannelOperators::Demote(Channel& channel, std::string_view nick, const ServerState& server) {
  std::erase_if(channel.operators,
                [&](const std::string& each) { return server.support.SameName(each, nick); });
}

// :irc.example.net 353 distbot = #room :@alice +bob ~&carol dave
void ChannelOperators::OnNames(const Message& message, const ServerState& server) {
  const std::string_view channel = message.Param(2);
  const StatusPrefixes prefixes = ReadStatusPrefixes(server.support);
  std::string_view names = message.Param(3);
  while (!names.empty()) {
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
      Promote(channel, nick, server);
    } else if (Channel* found = Find(channel, server)) {
      Demote(*found, nick, server);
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
    const std::string_view nick = message.Param(next++);
    if (prefixes.operatorModes.find(mode) == std::string::npos) continue;
    if (setting) {
      Promote(channel, nick, server);
    } else if (Channel* found = Find(channel, server)) {
      // Dropped from one operator mode may leave another (+q and +o); the
      // bot cannot tell, and errs on the side of fewer undos.
      Demote(*found, nick, server);
    }
  }
}

// :alice!al@example.net NICK alicia
void ChannelOperators::OnNick(const Message& message, const ServerState& server) {
  const std::string_view from = PrefixNick(message.prefix);
  const std::string to(message.Param(0));
  for (Channel& channel : channels_) {
    for (std::string& each : channel.operators) {
      if (server.support.SameName(each, from)) each = to;
    }
  }
}

void ChannelOperators::OnLeft(std::string_view channel, std::string_view nick,
                              const ServerState& server) {
  if (server.support.SameName(nick, server.nick)) return Forget(channel, server);
  if (Channel* found = Find(channel, server)) Demote(*found, nick, server);
}

}  // namespace distline::irc
