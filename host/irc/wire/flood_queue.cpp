/*
 * Paces outgoing lines with a token bucket over a deque of tagged lines. Push and Replace place
 * lines: a TOPIC goes ahead of waiting chatter, and when the queue is full the newest chatter
 * piece is dropped. PopReady refills tokens from the clock and lets the front line go once the
 * tokens cover its piece. pieceLeft_ marks the lines of a piece that is already leaving, and
 * inserts and drops never split those lines.
 */
#include "host/irc/wire/flood_queue.h"

#include <algorithm>

namespace distline::irc {

FloodQueue::FloodQueue(FloodSettings settings, Clock now)
    : settings_(settings),
      now_(std::move(now)),
      tokens_(std::max<std::size_t>(settings.burst, 1)),
      lastRefill_(now_()) {
  // A burst of 0 becomes 1, or no line could ever leave; the bucket starts full.
  settings_.burst = tokens_;
  // A non-positive interval becomes 1 ms, so Refill never divides by zero.
  if (settings_.interval <= std::chrono::milliseconds::zero()) {
    settings_.interval = std::chrono::milliseconds(1);
  }
}

namespace {

bool IsChatter(const LineTag& tag) {
  return tag.kind == LineTag::Kind::Help || tag.kind == LineTag::Kind::Answer ||
         tag.kind == LineTag::Kind::Map;
}

// The end of the piece that begins at `first`: the lines that continue it.
template <typename Iterator>
Iterator PieceEnd(Iterator first, Iterator last) {
  if (first == last) return last;
  return std::find_if(std::next(first), last,
                      [](const auto& queued) { return !queued.continuesPiece; });
}

}  // namespace

bool FloodQueue::Push(std::string line, LineTag tag, bool continuesPiece) {
  // Only chatter that follows its piece's line continues it.
  continuesPiece = continuesPiece && IsChatter(tag) && !lines_.empty() &&
                   lines_.back().tag == tag && tag.kind != LineTag::Kind::Topic;
  // When the queue is full, chatter is refused; other lines enter only if some chatter piece can
  // be dropped.
  if (lines_.size() >= settings_.capacity) {
    if (IsChatter(tag) || !DropNewestChatter()) return false;
  }
  if (tag.kind == LineTag::Kind::Topic) {
    // A move goes out before the chatter that waits, but never into the
    // middle of a piece that has begun to leave.
    auto chatter = std::find_if(
        std::next(lines_.begin(),
                  static_cast<std::ptrdiff_t>(std::min(pieceLeft_, lines_.size()))),
        lines_.end(), [](const Queued& queued) { return IsChatter(queued.tag); });
    lines_.insert(chatter, {std::move(line), std::move(tag)});
    return true;
  }
  lines_.push_back({std::move(line), std::move(tag), continuesPiece});
  return true;
}

bool FloodQueue::DropNewestChatter() {
  // The newest piece of chatter goes whole: half a picture tells nobody
  // anything. Lines of a piece that has begun to leave stay.
  std::size_t last = lines_.size();
  while (last > pieceLeft_ && !IsChatter(lines_[last - 1].tag)) --last;
  if (last == pieceLeft_) return false;
  std::size_t first = last - 1;
  while (first > pieceLeft_ && lines_[first].continuesPiece) --first;
  const auto begin = std::next(lines_.begin(), static_cast<std::ptrdiff_t>(first));
  lines_.erase(begin, std::next(lines_.begin(), static_cast<std::ptrdiff_t>(last)));
  droppedChatter_ += last - first;
  return true;
}

// Only the first matching line changes, and it keeps its place, so a replaced TOPIC keeps its
// turn.
FloodQueue::Placed FloodQueue::Replace(const LineTag& tag, std::string line) {
  const auto older = std::find_if(lines_.begin(), lines_.end(),
                                  [&tag](const Queued& queued) { return queued.tag == tag; });
  if (older == lines_.end()) return Push(std::move(line), tag) ? Placed::Queued : Placed::Dropped;
  older->line = std::move(line);
  return Placed::Replaced;
}

std::size_t FloodQueue::Withdraw(const LineTag& tag) {
  const std::size_t taken =
      std::erase_if(lines_, [&tag](const Queued& queued) { return queued.tag == tag; });
  // Removed lines may have been in the leaving piece, so the next PopReady measures the front
  // piece afresh.
  if (taken > 0) pieceLeft_ = 0;
  return taken;
}

bool FloodQueue::Holds(const LineTag& tag) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&tag](const Queued& queued) { return queued.tag == tag; });
}

bool FloodQueue::HoldsLine(std::string_view line) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [line](const Queued& queued) { return queued.line == line; });
}

std::size_t FloodQueue::Count(LineTag::Kind kind) const {
  return static_cast<std::size_t>(std::count_if(
      lines_.begin(), lines_.end(), [kind](const Queued& queued) { return queued.tag.kind == kind; }));
}

std::size_t FloodQueue::CountFor(std::string_view target) const {
  return static_cast<std::size_t>(std::count_if(
      lines_.begin(), lines_.end(),
      [target](const Queued& queued) { return queued.tag.channel == target; }));
}

void FloodQueue::PutFirst(LineTag::Kind kind) {
  // Reordering may put other lines between the rest of a leaving piece, so that piece is
  // forgotten.
  pieceLeft_ = 0;
  std::stable_partition(lines_.begin(), lines_.end(),
                        [kind](const Queued& queued) { return queued.tag.kind == kind; });
}

void FloodQueue::Refill(TimePoint now) {
  if (tokens_ == settings_.burst) {
    // A full bucket gains nothing: the next token is due one interval after
    // the first line it lets go.
    lastRefill_ = now;
    return;
  }
  // Only whole intervals count: 5 s after lastRefill_ with a 2 s interval earns 2 tokens, and
  // lastRefill_ moves 4 s on, so the spare second counts later.
  const long long earned = (now - lastRefill_) / settings_.interval;
  if (earned <= 0) return;
  const auto room = static_cast<long long>(settings_.burst - tokens_);
  tokens_ += static_cast<std::size_t>(std::min(earned, room));
  if (tokens_ == settings_.burst) {
    lastRefill_ = now;
  } else {
    lastRefill_ += std::chrono::duration_cast<TimePoint::duration>(earned * settings_.interval);
  }
}

std::size_t FloodQueue::TokensNeeded() const {
  if (pieceLeft_ > 0) return 1;
  const auto size = static_cast<std::size_t>(std::distance(
      lines_.begin(), PieceEnd(lines_.begin(), lines_.end())));
  // Clamped to burst, so a piece longer than the bucket can still leave from a full bucket.
  return std::clamp<std::size_t>(size, 1, settings_.burst);
}

std::optional<std::string> FloodQueue::PopReady() {
  if (lines_.empty()) return std::nullopt;
  Refill(now_());
  if (tokens_ == 0 || tokens_ < TokensNeeded()) return std::nullopt;
  if (pieceLeft_ == 0) {
    pieceLeft_ = static_cast<std::size_t>(
        std::distance(lines_.begin(), PieceEnd(lines_.begin(), lines_.end())));
  }
  --pieceLeft_;
  --tokens_;
  Queued departing = std::move(lines_.front());
  lines_.pop_front();
  if (departures_) departures_(departing.line, departing.tag);
  return std::move(departing.line);
}

std::optional<FloodQueue::TimePoint> FloodQueue::NextReadyTime() {
  if (lines_.empty()) return std::nullopt;
  const TimePoint now = now_();
  Refill(now);
  const std::size_t needed = TokensNeeded();
  if (tokens_ >= needed) return now;
  // Needing 3 tokens with 1 held and a 2 s interval, the front line may go 4 s after lastRefill_.
  return lastRefill_ + static_cast<long long>(needed - tokens_) * settings_.interval;
}

}  // namespace distline::irc
