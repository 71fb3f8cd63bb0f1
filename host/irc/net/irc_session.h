// One connection's conversation with the server, apart from the channels:
// registration (PASS, SASL PLAIN, NICK and USER, alternate nicks), answers
// to PING, what the server announces, and who we are on it. Channel traffic
// goes on to the ChannelBot once we are registered. It does no I/O: lines
// to send leave through a callback, in wire bytes without CR LF.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/irc/bot/channel_bot.h"
#include "host/irc/wire/log.h"
#include "host/irc/wire/message.h"
#include "host/irc/wire/server_state.h"

namespace distline::irc {

struct SaslCredentials {
  std::string user;
  std::string password;
};

// Who the bot is and how it proves it. The secrets live only here and in
// the lines that carry them.
struct Identity {
  std::string nick;
  std::vector<std::string> alternateNicks;  // tried in order when a nick is taken
  std::string user;
  std::string realName;
  std::optional<std::string> serverPassword;
  std::optional<SaslCredentials> sasl;
};

// How a connection should end, when it should.
enum class SessionEnd {
  None,   // carry on
  Retry,  // drop this connection and connect again later
  Stop,   // give up: retrying would only repeat the refusal
};

class IrcSession {
 public:
  IrcSession(const Identity& identity, ChannelBot& bot, const Log& log,
             std::function<void(std::string)> sendNow);

  // The greeting: CAP LS (for SASL and the players' accounts), PASS, NICK
  // and USER.
  void Start();

  void Receive(const Message& message);

  bool Registered() const { return registered_; }
  std::chrono::steady_clock::time_point RegisteredAt() const { return registeredAt_; }
  SessionEnd End() const { return end_; }
  const std::string& EndReason() const { return endReason_; }
  const ServerState& State() const { return state_; }

  static std::string KeepalivePing() { return "PING :distline"; }
  static std::string QuitLine(std::string_view reason) {
    return "QUIT :" + std::string(reason);
  }

 private:
  void Finish(SessionEnd end, std::string reason);
  void RememberOwnPrefix(const Message& message);
  void ReceiveRegistration(const Message& message);
  void OnCapability(const Message& message);
  // CAP REQ for `names` (blank-separated), or CAP END for none.
  void RequestCapabilities(const std::string& names);
  void OnAuthenticate(const Message& message);
  void OnWelcome(const Message& message);
  void OnSupport(const Message& message);
  void OnNickRefused(const Message& message);
  std::optional<std::string> NextNick();

  const Identity& identity_;
  ChannelBot& bot_;
  const Log& log_;
  std::function<void(std::string)> sendNow_;

  ServerState state_;
  bool registered_ = false;
  std::chrono::steady_clock::time_point registeredAt_;
  bool joined_ = false;
  std::string offeredCapabilities_;  // CAP LS so far, at most kMaxCapabilityBytes
  std::string requestedCapabilities_;
  bool saslDone_ = false;
  bool supportOverflowLogged_ = false;
  std::size_t nickAttempts_ = 0;
  SessionEnd end_ = SessionEnd::None;
  std::string endReason_;
};

}  // namespace distline::irc
