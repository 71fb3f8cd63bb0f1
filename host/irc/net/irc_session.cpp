#include "host/irc/net/irc_session.h"

#include <algorithm>
#include <sstream>

#include "host/irc/net/sasl_plain.h"

namespace distline::irc {
namespace {

// How many numbered nicks ("distbot1", "distbot2", ...) to try once the
// alternates are used up.
constexpr std::size_t kNumberedNicks = 9;

// The longest capability list the bot collects from CAP LS. Real lists take
// a kilobyte or two; one that passes this is no list the bot can use.
constexpr std::size_t kMaxCapabilityBytes = 8192;

// The value of a capability in a CAP LS list: "PLAIN,EXTERNAL" of
// "multi-prefix sasl=PLAIN,EXTERNAL"; nothing when it is not offered.
std::optional<std::string> CapabilityValue(const std::string& list, std::string_view name) {
  std::istringstream words(list);
  for (std::string word; words >> word;) {
    const std::size_t equals = word.find('=');
    if (std::string_view(word).substr(0, equals) != name) continue;
    return equals == std::string::npos ? "" : word.substr(equals + 1);
  }
  return std::nullopt;
}

// Whether a comma-separated list such as "PLAIN,EXTERNAL" holds `item`.
bool ListHolds(std::string_view list, std::string_view item) {
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    if (list.substr(0, comma) == item) return true;
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return false;
}

}  // namespace

IrcSession::IrcSession(const Identity& identity, ChannelBot& bot, const Log& log,
                       std::function<void(std::string)> sendNow)
    : identity_(identity), bot_(bot), log_(log), sendNow_(std::move(sendNow)) {
  state_.nick = identity.nick;
  state_.user = identity.user;
}

void IrcSession::Start() {
  sendNow_("CAP LS 302");
  if (identity_.serverPassword) sendNow_(FormatCommand("PASS", {*identity_.serverPassword}));
  sendNow_("NICK " + identity_.nick);
  sendNow_(FormatCommand("USER", {identity_.user, "0", "*", identity_.realName}));
}

void IrcSession::Finish(SessionEnd end, std::string reason) {
  if (end_ != SessionEnd::None) return;
  end_ = end;
  endReason_ = std::move(reason);
}

void IrcSession::Receive(const Message& message) {
  RememberOwnPrefix(message);
  const std::string& command = message.command;
  if (command == "PING") {
    // PING :irc.example.net
    sendNow_("PONG :" + std::string(message.Param(0)));
  } else if (command == "ERROR") {
    // ERROR :Closing connection
    // Before the welcome this is a refusal (a wrong password, a ban), after
    // it usually the answer to our QUIT.
    const std::string text = "the server closes the connection: " + std::string(message.Param(0));
    registered_ ? log_.Info(text) : log_.Warning(text);
  } else if (command == "NICK" && state_.IsMe(message.prefix)) {
    // :distbot!~distbot@127.0.0.1 NICK :distbot_
    state_.nick = message.Param(0);
  } else if (command == "005") {
    OnSupport(message);
  } else if (!registered_) {
    ReceiveRegistration(message);
  } else if ((command == "376" || command == "422") && !joined_) {
    // :irc.example.net 376 distbot :End of MOTD command
    // :irc.example.net 422 distbot :MOTD file is missing
    joined_ = true;
    for (std::string& line : bot_.JoinLines(state_)) sendNow_(std::move(line));
  } else {
    bot_.Receive(message, state_);
  }
}

// The server shows our full prefix on what it echoes back to us, our JOIN
// first of all: :distbot!~distbot@127.0.0.1 JOIN :#room
void IrcSession::RememberOwnPrefix(const Message& message) {
  if (!registered_ || message.prefix.find('!') == std::string::npos) return;
  if (message.command == "NICK") return;  // that prefix still holds the old nick
  if (state_.IsMe(message.prefix)) state_.prefix = message.prefix;
}

void IrcSession::ReceiveRegistration(const Message& message) {
  const std::string& command = message.command;
  if (command == "CAP") {
    OnCapability(message);
  } else if (command == "AUTHENTICATE") {
    OnAuthenticate(message);
  } else if (command == "903") {
    // :irc.example.net 903 * :SASL authentication successful
    log_.Info("SASL authentication succeeded");
    saslDone_ = true;
    sendNow_("CAP END");
  } else if (command == "904" || command == "905" || command == "906" || command == "902") {
    // :irc.example.net 904 * :SASL authentication failed
    Finish(SessionEnd::Stop, "SASL authentication failed: " + std::string(message.Param(1)));
  } else if (command == "464") {
    // :irc.example.net 464 * :Password incorrect
    Finish(SessionEnd::Stop, "the server refused the password");
  } else if (command == "465") {
    // :irc.example.net 465 * :You are banned from this server
    Finish(SessionEnd::Stop, "the server bans this bot: " + std::string(message.Param(1)));
  } else if (command == "433" || command == "432" || command == "436" || command == "437") {
    OnNickRefused(message);
  } else if (command == "001") {
    OnWelcome(message);
  }
}

// The capabilities that tell the bot who a player is logged in as
// (host/irc/bot/player_identities.h), asked for wherever they are offered.
constexpr std::string_view kAccountCapabilities[] = {"account-notify", "extended-join",
                                                     "account-tag"};

// :irc.example.net CAP * LS * :multi-prefix sasl=PLAIN,EXTERNAL   (more to come)
// :irc.example.net CAP * LS :server-time
// :irc.example.net CAP distbot ACK :sasl
// A server without CAP answers 421 (unknown command), which changes nothing.
void IrcSession::OnCapability(const Message& message) {
  const std::string_view subcommand = message.Param(1);
  if (subcommand == "LS") {
    const bool more = message.params.size() > 3 && message.Param(2) == "*";
    if (offeredCapabilities_.size() + 1 + message.params.back().size() > kMaxCapabilityBytes) {
      return Finish(SessionEnd::Retry, "the server's capability list (CAP LS) runs past " +
                                           std::to_string(kMaxCapabilityBytes) + " bytes");
    }
    offeredCapabilities_ += " " + message.params.back();
    if (more) return;
    std::string wanted;
    if (identity_.sasl) {
      const auto sasl = CapabilityValue(offeredCapabilities_, "sasl");
      if (!sasl) return Finish(SessionEnd::Stop, "the server offers no SASL");
      if (!sasl->empty() && !ListHolds(*sasl, "PLAIN")) {
        return Finish(SessionEnd::Stop, "the server offers SASL, but not PLAIN");
      }
      wanted = "sasl";
    }
    for (const std::string_view name : kAccountCapabilities) {
      if (!CapabilityValue(offeredCapabilities_, name)) continue;
      if (!wanted.empty()) wanted += ' ';
      wanted += name;
    }
    return RequestCapabilities(wanted);
  }
  if (subcommand == "ACK") {
    if (identity_.sasl) return sendNow_("AUTHENTICATE PLAIN");
    sendNow_("CAP END");
  } else if (subcommand == "NAK") {
    // A request is granted whole or not at all: SASL is asked for alone
    // before giving up, the others are only a help.
    if (!identity_.sasl) return sendNow_("CAP END");
    if (requestedCapabilities_ != "sasl") return RequestCapabilities("sasl");
    Finish(SessionEnd::Stop, "the server refused the SASL capability");
  }
}

void IrcSession::RequestCapabilities(const std::string& names) {
  requestedCapabilities_ = names;
  sendNow_(names.empty() ? "CAP END" : "CAP REQ :" + names);
}

// AUTHENTICATE +
void IrcSession::OnAuthenticate(const Message& message) {
  if (message.Param(0) != "+" || !identity_.sasl) return;
  for (std::string& line : SaslPlainLines(identity_.sasl->user, identity_.sasl->password)) {
    sendNow_(std::move(line));
  }
}

// :irc.example.net 001 distbot :Welcome to the Internet Relay Network distbot!~distbot@127.0.0.1
void IrcSession::OnWelcome(const Message& message) {
  if (identity_.sasl && !saslDone_) {
    // Going on would play as someone the account does not vouch for.
    return Finish(SessionEnd::Stop,
                  "the server welcomed the bot without SASL authentication, but sasl-user is "
                  "set");
  }
  registered_ = true;
  registeredAt_ = std::chrono::steady_clock::now();
  state_.nick = message.Param(0);
  state_.serverName = PrefixNick(message.prefix);
  log_.Info("registered as " + state_.nick + " on " + state_.serverName);
}

// :irc.example.net 005 distbot TOPICLEN=490 CASEMAPPING=ascii :are supported by this server
void IrcSession::OnSupport(const Message& message) {
  if (state_.support.Apply(message) == 0 || supportOverflowLogged_) return;
  supportOverflowLogged_ = true;
  log_.Warning("the server announces more ISUPPORT tokens than the bot keeps (" +
               std::to_string(kMaxSupportTokens) + " tokens, " +
               std::to_string(kMaxSupportBytes) + " bytes); the rest are ignored");
}

// :irc.example.net 433 * distbot :Nickname already in use
void IrcSession::OnNickRefused(const Message& message) {
  const auto next = NextNick();
  if (!next) return Finish(SessionEnd::Retry, "every nick was refused");
  log_.Warning("the nick " + std::string(message.Param(1)) + " was refused (" +
               std::string(message.Param(2)) + "), trying " + *next);
  state_.nick = *next;
  sendNow_("NICK " + *next);
}

std::optional<std::string> IrcSession::NextNick() {
  const std::size_t attempt = nickAttempts_++;
  if (attempt < identity_.alternateNicks.size()) return identity_.alternateNicks[attempt];
  const std::size_t number = attempt - identity_.alternateNicks.size() + 1;
  if (number > kNumberedNicks) return std::nullopt;
  return identity_.nick + std::to_string(number);
}

}  // namespace distline::irc
