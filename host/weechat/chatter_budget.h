// How much chatter the plugin may hand to WeeChat's send queue. WeeChat
// paces what it sends but keeps everything it is given, so a player who
// repeats !help or !map could make the user's client queue lines without
// end. Each target (a player, a channel) may have a few lines sent per
// window of time; beyond that, answers are dropped until the window ends.
// New maps (TOPIC) are never counted: a move is never dropped for chatter.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace distline::weechat {

class ChatterBudget {
 public:
  using Clock = std::chrono::steady_clock;

  // Lines per target and window; the help of one player is about four.
  static constexpr std::size_t kLinesPerWindow = 12;
  static constexpr Clock::duration kWindow = std::chrono::seconds(30);
  // Targets remembered at most; beyond it, the oldest window is forgotten.
  static constexpr std::size_t kMaxTargets = 512;

  // Whether one more line to `target` may go at `now`, counting it if so.
  bool Allow(std::string_view target, Clock::time_point now);

 private:
  struct Window {
    Clock::time_point start;
    std::size_t lines = 0;
  };
  void ForgetOldest();

  std::map<std::string, Window, std::less<>> windows_;
};

}  // namespace distline::weechat
