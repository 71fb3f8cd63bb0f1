// The player in the end-to-end tests: an IRC client that says what the test
// tells it and waits for what should come back, answering PINGs meanwhile.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/irc/wire/line_framer.h"
#include "host/irc/wire/message.h"

namespace distline::irc::e2e {

using namespace std::chrono_literals;

class ScriptedClient {
 public:
  // Connects to 127.0.0.1:port and registers as `nick` (with PASS when
  // `password` is given); returns once the server has welcomed it.
  ScriptedClient(std::uint16_t port, std::string nick, std::string password = "");
  ~ScriptedClient();
  ScriptedClient(const ScriptedClient&) = delete;
  ScriptedClient& operator=(const ScriptedClient&) = delete;

  // Sends one line (raw bytes, without CR LF).
  void Send(const std::string& line);

  // The first message from now on that `wanted` accepts, or nothing after
  // `patience`.
  std::optional<Message> WaitFor(const std::function<bool(const Message&)>& wanted,
                                 std::chrono::milliseconds patience = 10s);

  // The next TOPIC or NOTICE that `nick` sends to `channel`.
  std::optional<Message> NextFrom(const std::string& nick, const std::string& channel,
                                  std::chrono::milliseconds patience = 10s);

  // JOIN, and wait for the end of the names list.
  void Join(const std::string& channel);

  // Everything received so far, for messages of failed tests.
  std::string Transcript() const;

 private:
  std::optional<std::string> NextLine(std::chrono::steady_clock::time_point deadline);

  int socket_ = -1;
  LineFramer framer_;
  std::vector<std::string> transcript_;
};

// A predicate for WaitFor: `command` from `nick` (any sender when empty),
// with the given first parameter (any when empty).
std::function<bool(const Message&)> Is(std::string command, std::string nick = "",
                                       std::string firstParam = "");

}  // namespace distline::irc::e2e
