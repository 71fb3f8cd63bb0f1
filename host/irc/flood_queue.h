// The queue that paces the bot's channel output, so the server never sees a
// flood: a token bucket that lets a small burst through at once and then one
// line per interval.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace distline::irc {

struct FloodSettings {
  std::size_t burst = 4;                         // lines that may go at once
  std::chrono::milliseconds interval{2000};      // then one line per interval
  std::size_t capacity = 64;                     // lines waiting at most
};

class FloodQueue {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Clock = std::function<TimePoint()>;

  // `now` is asked for the time on every call, so tests can drive it.
  FloodQueue(FloodSettings settings, Clock now);

  // Queues a line; false (and the line dropped) when the queue is full.
  bool Push(std::string line);

  // Puts `line` in the place of the first queued line that starts with
  // `prefix`, which then never goes out; queues it when there is none.
  // A newer topic of a channel replaces the older one still waiting, so a
  // burst of moves costs one TOPIC.
  enum class Placed { Replaced, Queued, Dropped };
  Placed Replace(std::string_view prefix, std::string line);

  // Takes back every queued line that starts with `prefix`; how many.
  std::size_t Withdraw(std::string_view prefix);

  // Whether a queued line starts with `prefix`.
  bool Holds(std::string_view prefix) const;

  // Whether `line` itself is queued.
  bool HoldsLine(std::string_view line) const;

  // `watcher` is told of every line that leaves the queue.
  void WatchDepartures(std::function<void(std::string_view line)> watcher) {
    departures_ = std::move(watcher);
  }

  // How many queued lines start with `prefix` ("" counts them all).
  std::size_t Count(std::string_view prefix = {}) const;

  // Moves the queued lines that start with `prefix` in front of the others,
  // each group keeping its order: when the bot leaves, its topics go first.
  void PutFirst(std::string_view prefix);

  // From now on one line per `interval` when that is quicker than the
  // settings' pace: what waits when the bot leaves goes out in the time
  // it has.
  void Hurry(std::chrono::milliseconds interval) {
    settings_.interval = std::max(std::min(settings_.interval, interval),
                                  std::chrono::milliseconds(1));
  }

  // The oldest queued line if the bucket allows one now.
  std::optional<std::string> PopReady();

  // When the oldest queued line may go, or nothing when the queue is empty.
  std::optional<TimePoint> NextReadyTime();

  // Forgets queued lines (a lost connection); the bucket keeps its state.
  void Clear() { lines_.clear(); }

 private:
  void Refill(TimePoint now);

  FloodSettings settings_;
  Clock now_;
  std::deque<std::string> lines_;
  std::function<void(std::string_view)> departures_;
  std::size_t tokens_;
  TimePoint lastRefill_;  // the moment the bucket last gained a token
};

}  // namespace distline::irc
