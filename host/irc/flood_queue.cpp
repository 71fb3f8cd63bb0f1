/*
 * Paces a deque of outgoing lines with a token bucket. Push and Replace add lines up to the
 * capacity, and PopReady spends one token for each line it takes from the front. Refill, run by
 * PopReady and NextReadyTime, earns tokens from the clock. lastRefill_ keeps the part of an
 * interval not yet earned, so the pace holds across calls. The prefix methods let callers find,
 * replace, withdraw, count or reorder queued lines by their opening text.
 */
#include "host/irc/flood_queue.h"

#include <algorithm>

namespace distline::irc {

FloodQueue::FloodQueue(FloodSettings settings, Clock now)
    : settings_(settings),
      now_(std::move(now)),
      tokens_(std::max<std::size_t>(settings.burst, 1)),
      lastRefill_(now_()) {
  // A burst of 0 becomes 1, so at least one line can ever go; Refill compares tokens_ with this
  // value.
  settings_.burst = tokens_;
  // Refill divides by the interval, so it is kept at 1 ms or more.
  if (settings_.interval <= std::chrono::milliseconds::zero()) {
    settings_.interval = std::chrono::milliseconds(1);
  }
}

bool FloodQueue::Push(std::string line) {
  if (lines_.size() >= settings_.capacity) return false;
  lines_.push_back(std::move(line));
  return true;
}

FloodQueue::Placed FloodQueue::Replace(std::string_view prefix, std::string line) {
  const auto older = std::find_if(lines_.begin(), lines_.end(), [prefix](const std::string& queued) {
    return queued.starts_with(prefix);
  });
  // With no match it behaves like Push: a full queue gives Dropped.
  if (older == lines_.end()) return Push(std::move(line)) ? Placed::Queued : Placed::Dropped;
  *older = std::move(line);
  return Placed::Replaced;
}

std::size_t FloodQueue::Withdraw(std::string_view prefix) {
  return std::erase_if(lines_,
                       [prefix](const std::string& queued) { return queued.starts_with(prefix); });
}

bool FloodQueue::Holds(std::string_view prefix) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [prefix](const std::string& queued) { return queued.starts_with(prefix); });
}

bool FloodQueue::HoldsLine(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

std::size_t FloodQueue::Count(std::string_view prefix) const {
  return static_cast<std::size_t>(std::count_if(
      lines_.begin(), lines_.end(),
      [prefix](const std::string& queued) { return queued.starts_with(prefix); }));
}

void FloodQueue::PutFirst(std::string_view prefix) {
  // stable_partition keeps the order inside both groups.
  std::stable_partition(lines_.begin(), lines_.end(), [prefix](const std::string& queued) {
    return queued.starts_with(prefix);
  });
}

void FloodQueue::Refill(TimePoint now) {
  if (tokens_ == settings_.burst) {
    // A full bucket gains nothing: the next token is due one interval after
    // the first line it lets go.
    lastRefill_ = now;
    return;
  }
  // Only whole intervals count: with 2000 ms and 5 s elapsed, earned is 2.
  const long long earned = (now - lastRefill_) / settings_.interval;
  if (earned <= 0) return;
  const auto room = static_cast<long long>(settings_.burst - tokens_);
  // Capped at the free room, so tokens_ never exceeds burst.
  tokens_ += static_cast<std::size_t>(std::min(earned, room));
  if (tokens_ == settings_.burst) {
    lastRefill_ = now;
  } else {
    // Advances by whole intervals only: in the example lastRefill_ moves 4 s, and the remaining 1
    // s counts toward the next token.
    lastRefill_ += std::chrono::duration_cast<TimePoint::duration>(earned * settings_.interval);
  }
}

std::optional<std::string> FloodQueue::PopReady() {
  if (lines_.empty()) return std::nullopt;
  Refill(now_());
  // Without a token the line stays at the front.
  if (tokens_ == 0) return std::nullopt;
  --tokens_;
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  if (departures_) departures_(line);
  return line;
}

std::optional<FloodQueue::TimePoint> FloodQueue::NextReadyTime() {
  if (lines_.empty()) return std::nullopt;
  const TimePoint now = now_();
  Refill(now);
  if (tokens_ > 0) return now;
  // With no token left the bucket is not full, so the next token is due one interval after the
  // last one gained.
  return lastRefill_ + settings_.interval;
}

}  // namespace distline::irc
