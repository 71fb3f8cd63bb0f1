// A small IRC server that misbehaves on purpose, for the hostile-server
// tests: it listens on 127.0.0.1 at a free port and hands each connection it
// accepts, one after the other, to a script that plays the server's part.
// Every wait is cut into short slices, so a script ends soon after the test
// says it is over, whatever the bot does.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/irc/wire/line_framer.h"

namespace distline::irc::e2e {

// The server's side of one accepted connection.
class ServerSide {
 public:
  ServerSide(int socket, const std::atomic<bool>& over,
             std::function<void(const std::string&)> heard);

  // Sends all of `bytes`; false once the bot is gone or the test is over.
  bool Send(std::string_view bytes);
  bool SendLine(std::string_view line) { return Send(std::string(line) + "\r\n"); }

  // The next line the bot sends, or nothing after `patience`, once the bot
  // is gone or the test is over.
  std::optional<std::string> ReadLine(std::chrono::milliseconds patience);

  // Reads (and records) lines until one starts with `command`; false when
  // none came within `patience`.
  bool AwaitCommand(std::string_view command, std::chrono::milliseconds patience);

  // Reads and records everything until the bot is gone or the test is over.
  void Drain();

  // Waits `time` without reading; false when the test ended meanwhile.
  bool Pause(std::chrono::milliseconds time);

  bool Over() const { return over_ || closed_; }

 private:
  int socket_;
  const std::atomic<bool>& over_;
  std::function<void(const std::string&)> heard_;
  LineFramer framer_;
  bool closed_ = false;
};

class FakeIrcServer {
 public:
  using Script = std::function<void(ServerSide&)>;
  using Clock = std::chrono::steady_clock;

  explicit FakeIrcServer(Script script);
  ~FakeIrcServer();
  FakeIrcServer(const FakeIrcServer&) = delete;
  FakeIrcServer& operator=(const FakeIrcServer&) = delete;

  // Ends the script that runs and accepts no more connections.
  void Stop();

  std::uint16_t port() const { return port_; }
  // When each connection was accepted.
  std::vector<Clock::time_point> Connections() const;
  // The lines the bot sent, over all connections (the last 10,000).
  std::vector<std::string> Heard() const;

 private:
  void Serve();

  Script script_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> over_ = false;
  mutable std::mutex mutex_;
  std::vector<Clock::time_point> connections_;
  std::deque<std::string> heard_;
  std::thread thread_;
};

// The greeting a registering bot expects: waits for its USER line, then
// sends the welcome (001) and the end of the MOTD (376) for `nick`.
bool Welcome(ServerSide& side, const std::string& nick = "distbot");

}  // namespace distline::irc::e2e
