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
#include <utility>

namespace distline::irc {

struct FloodSettings {
  std::size_t burst = 3;                     // lines that may go at once
  std::chrono::milliseconds interval{2000};  // then one line per interval
  std::size_t capacity = 64;                 // lines waiting at most
};

// What a queued line is, so that the bot can find its lines again without
// reading them: a channel's TOPIC in flight, its help, the answer to a
// query, the picture of its map, the notice of whose turn it is, or
// anything else. Help, answers and
// pictures are chatter: when the queue is full they make room for the rest
// (a move's TOPIC, the notice that a move was lost or refused), and are the
// first to go.
//
// Lines of chatter queued as one piece (the three lines of a map's picture,
// the five of a history: Push with `continuesPiece`): they
// stay adjacent, leave together as one burst once the bucket holds tokens
// for all of them (or is full), and give way to a move as a whole, so chat
// in the channel never falls between them.
struct LineTag {
  enum class Kind { Other, Topic, Help, Answer, Map, Turn };
  Kind kind = Kind::Other;
  std::string channel;  // as sent to the server; "" for no channel; a nick for
                        // what is said to one player
  bool operator==(const LineTag&) const = default;
};

class FloodQueue {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Clock = std::function<TimePoint()>;

  // `now` is asked for the time on every call, so tests can drive it.
  FloodQueue(FloodSettings settings, Clock now);

  // Queues a line; false (and the line dropped) when the queue is full.
  // A full queue makes room for a line that is no chatter by dropping the
  // newest chatter it holds; a TOPIC goes in front of the chatter.
  // `continuesPiece`: the line belongs to the piece of the line pushed just
  // before it (with the same tag).
  bool Push(std::string line, LineTag tag = {}, bool continuesPiece = false);

  // How many lines of chatter were dropped to make room since last asked.
  std::size_t TakeDroppedChatter() { return std::exchange(droppedChatter_, 0); }

  // Puts `line` in the place of the first queued line tagged `tag`, which
  // then never goes out; queues it when there is none. A newer topic of a
  // channel replaces the older one still waiting, so a burst of moves
  // costs one TOPIC.
  enum class Placed { Replaced, Queued, Dropped };
  Placed Replace(const LineTag& tag, std::string line);

  // Takes back every queued line tagged `tag`; how many.
  std::size_t Withdraw(const LineTag& tag);

  // Whether a queued line is tagged `tag`.
  bool Holds(const LineTag& tag) const;

  // Whether `line` itself is queued.
  bool HoldsLine(std::string_view line) const;

  // `watcher` is told of every line that leaves the queue, with its tag.
  void WatchDepartures(std::function<void(std::string_view line, const LineTag& tag)> watcher) {
    departures_ = std::move(watcher);
  }

  // How many lines are queued; of one kind.
  std::size_t Count() const { return lines_.size(); }
  std::size_t Count(LineTag::Kind kind) const;
  // How many queued lines go to `target` (a tag's channel or nick).
  std::size_t CountFor(std::string_view target) const;

  // Moves the queued lines of `kind` in front of the others, each group
  // keeping its order: when the bot leaves, its topics go first.
  void PutFirst(LineTag::Kind kind);

  // From now on one line per `interval` when that is quicker than the
  // settings' pace: what waits when the bot leaves goes out in the time
  // it has.
  void Hurry(std::chrono::milliseconds interval) {
    settings_.interval = std::max(std::min(settings_.interval, interval),
                                  std::chrono::milliseconds(1));
  }

  // The oldest queued line if the bucket allows one now: a line that begins
  // a piece waits until the bucket holds tokens for the whole piece.
  std::optional<std::string> PopReady();

  // When the oldest queued line may go, or nothing when the queue is empty.
  std::optional<TimePoint> NextReadyTime();

  // Forgets queued lines (a lost connection); the bucket keeps its state.
  void Clear() {
    lines_.clear();
    pieceLeft_ = 0;
  }

 private:
  void Refill(TimePoint now);
  // Drops the newest piece of chatter to make room; false when there is none.
  bool DropNewestChatter();
  // Tokens the front line needs before it may go: the lines of its piece
  // (at most a full bucket), or one.
  std::size_t TokensNeeded() const;

  FloodSettings settings_;
  Clock now_;
  struct Queued {
    std::string line;
    LineTag tag;
    bool continuesPiece = false;
  };
  std::deque<Queued> lines_;
  std::function<void(std::string_view, const LineTag&)> departures_;
  std::size_t tokens_;
  std::size_t droppedChatter_ = 0;
  std::size_t pieceLeft_ = 0;  // lines of the piece now leaving still to go
  TimePoint lastRefill_;  // the moment the bucket last gained a token
};

}  // namespace distline::irc
