// Telling a quiet connection from a dead one: after some silence the bot
// sends a PING of its own, and when even that brings nothing back within
// the read timeout the connection is given up.
#pragma once

#include <chrono>

namespace distline::irc {

struct KeepaliveSettings {
  std::chrono::seconds pingAfter{90};    // silence before our own PING
  std::chrono::seconds readTimeout{240};  // silence before we give up
};

enum class KeepaliveAction { None, SendPing, GiveUp };

class Keepalive {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  Keepalive(KeepaliveSettings settings, TimePoint now)
      : settings_(settings), lastHeard_(now) {}

  // Something arrived from the server.
  void Heard(TimePoint now) {
    lastHeard_ = now;
    pinged_ = false;
  }

  // What to do now; SendPing comes once per silence.
  KeepaliveAction Check(TimePoint now);

  // When Check next has something to say.
  TimePoint NextCheck() const;

 private:
  KeepaliveSettings settings_;
  TimePoint lastHeard_;
  bool pinged_ = false;
};

}  // namespace distline::irc
