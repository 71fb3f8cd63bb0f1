/*
 * Drives one IRC connection for tests. The constructor connects to a loopback port, registers with
 * PASS/NICK/USER, and blocks until numeric 376 arrives. All input passes through NextLine, which
 * hands out whole lines from the framer before reading more from the socket and records each one
 * in transcript_. WaitFor parses those lines, answers PINGs, and drops every message until its
 * predicate accepts one. Skipped messages are not kept for later calls, so each wait only sees
 * what arrives after the previous one returned.
 */
#include "tests/irc/e2e/scripted_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace distline::irc::e2e {

ScriptedClient::ScriptedClient(std::uint16_t port, std::string nick, std::string password) {
  socket_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot connect to the test server");
  }
  if (!password.empty()) Send("PASS " + password);
  Send("NICK " + nick);
  Send("USER " + nick + " 0 * :distline test player");
  // Anything received before 376, such as an error for a nick already in use, shows up only in the
  // exception's transcript.
  if (!WaitFor(Is("376"))) throw std::runtime_error("not welcomed:\n" + Transcript());
}

ScriptedClient::~ScriptedClient() {
  if (socket_ >= 0) close(socket_);
}

void ScriptedClient::Send(const std::string& line) {
  const std::string framed = line + "\r\n";
  // MSG_NOSIGNAL turns a send on a closed connection into an error instead of SIGPIPE. A partial
  // send also throws.
  if (send(socket_, framed.data(), framed.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(framed.size())) {
    throw std::runtime_error("cannot send: " + line);
  }
}

std::optional<std::string> ScriptedClient::NextLine(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // Buffered lines come first, so lines already received are returned even after the deadline.
    if (auto line = framer_.NextLine()) {
      transcript_.push_back(*line);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The remaining time is truncated to milliseconds, so anything under 1 ms counts as expired.
    if (left.count() <= 0) return std::nullopt;
    pollfd ready{socket_, POLLIN, 0};
    // A poll timeout or interruption loops back to recheck the buffer and the deadline.
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t got = recv(socket_, buffer, sizeof buffer, 0);
    // A closed connection returns nothing, the same as a timeout.
    if (got <= 0) return std::nullopt;
    framer_.Append(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
}

std::optional<Message> ScriptedClient::WaitFor(const std::function<bool(const Message&)>& wanted,
                                               std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (const auto line = NextLine(deadline)) {
    const auto message = ParseMessage(*line);
    // Lines that do not parse are skipped here but stay in the transcript.
    if (!message) continue;
    // The PONG goes out before the predicate runs, so waiting for a PING still answers it.
    if (message->command == "PING") Send("PONG :" + std::string(message->Param(0)));
    if (wanted(*message)) return message;
  }
  return std::nullopt;
}

std::optional<Message> ScriptedClient::NextFrom(const std::string& nick,
                                                const std::string& channel,
                                                std::chrono::milliseconds patience) {
  return WaitFor(
      [&](const Message& message) {
        return (message.command == "TOPIC" || message.command == "NOTICE") &&
               PrefixNick(message.prefix) == nick && message.Param(0) == channel;
      },
      patience);
}

void ScriptedClient::Join(const std::string& channel) {
  Send("JOIN " + channel);
  // 366 carries the client's own nick first and the channel second, hence Param(1).
  if (!WaitFor([&](const Message& m) { return m.command == "366" && m.Param(1) == channel; })) {
    throw std::runtime_error("cannot join " + channel + ":\n" + Transcript());
  }
}

std::string ScriptedClient::Transcript() const {
  std::string text;
  for (const std::string& line : transcript_) text += line + "\n";
  return text;
}

std::function<bool(const Message&)> Is(std::string command, std::string nick,
                                       std::string firstParam) {
  // Arguments are captured by value because the predicate outlives this call.
  return [=](const Message& message) {
    return message.command == command && (nick.empty() || PrefixNick(message.prefix) == nick) &&
           (firstParam.empty() || message.Param(0) == firstParam);
  };
}

}  // namespace distline::irc::e2e
