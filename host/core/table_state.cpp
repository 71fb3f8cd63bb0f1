/*
 * Keeps each channel's table in an ordered map keyed by name, beside a set ordered by the time
 * each channel's oldest awaited line counts from. Every change to a channel's awaited lines is
 * followed by Requeue, which keeps that set in step with Entry::queuedAt, so Overdue can walk it
 * from the oldest and stop early. Make creates entries on demand up to kMaxChannels, and the
 * changes that create one do nothing when it refuses. StillWaiting and RollBack only look up
 * existing entries.
 */
#include "host/core/table_state.h"

#include <algorithm>

namespace distline {

TableState* TableStates::Find(std::string_view channel) {
  const auto found = channels_.find(channel);
  return found == channels_.end() ? nullptr : &found->second.state;
}

const TableState* TableStates::Find(std::string_view channel) const {
  const auto found = channels_.find(channel);
  return found == channels_.end() ? nullptr : &found->second.state;
}

// An existing channel is returned even when the map is full; only a new one is refused, signalled
// by end(), which every caller checks before using the iterator.
TableStates::Entries::iterator TableStates::Make(std::string_view channel) {
  if (const auto found = channels_.find(channel); found != channels_.end()) return found;
  if (channels_.size() >= kMaxChannels) return channels_.end();
  return channels_.emplace(std::string(channel), Entry{}).first;
}

// `due` is the oldest awaited line's `since`, or nothing when none is awaited. The old pair is
// erased by the value kept in queuedAt, not by the deque, which has already changed. For example,
// if the front at 10 s was popped and the new front is at 12 s, {10 s, name} is erased and {12 s,
// name} inserted.
void TableStates::Requeue(Entries::iterator channel) {
  const auto& [name, entry] = *channel;
  const std::deque<AwaitedTopic>& awaited = entry.state.awaited;
  const std::optional<TimePoint> due =
      awaited.empty() ? std::nullopt : std::optional(awaited.front().since);
  if (due == entry.queuedAt) return;
  if (entry.queuedAt) awaiting_.erase({*entry.queuedAt, name});
  if (due) awaiting_.emplace(*due, name);
  // Written through the iterator because the structured binding above is const.
  channel->second.queuedAt = due;
}

std::optional<std::string> TableStates::Newest(std::string_view channel) const {
  const State* state = Find(channel);
  return state == nullptr ? std::nullopt : state->newest;
}

std::optional<std::string> TableStates::Shown(std::string_view channel) const {
  const State* state = Find(channel);
  return state == nullptr ? std::nullopt : state->shown;
}

bool TableStates::Awaits(std::string_view channel) const {
  const State* state = Find(channel);
  return state != nullptr && !state->awaited.empty();
}

// After this, an echo of one of our lines finds nothing awaited, so EchoedBack stores its topic as
// the newest.
void TableStates::SetByOther(std::string_view channel, std::string_view topic) {
  const auto made = Make(channel);
  if (made == channels_.end()) return;
  State* state = &made->second.state;
  state->shown = std::string(topic);
  state->SetNewest(std::string(topic));
  state->awaited.clear();
  Requeue(made);
}

void TableStates::Published(std::string_view channel, std::string_view topic, std::string_view echo,
                            TimePoint now, bool replacesWaiting, std::string_view who,
                            std::string_view what) {
  const auto made = Make(channel);
  if (made == channels_.end()) return;
  State* state = &made->second.state;
  // The round trip kept the line before it was published, and the front
  // end noted its map.
  state->newest = std::string(topic);
  // The replaced line never leaves, so it is dropped from the newest end before the bound is
  // checked.
  if (replacesWaiting && !state->awaited.empty()) state->awaited.pop_back();
  // Beyond the bound the oldest awaited line is let go; its echo then
  // counts as an older one, which it is.
  if (state->awaited.size() >= kMaxAwaited) state->awaited.pop_front();
  state->awaited.push_back({std::string(echo), now, std::string(who), std::string(what)});
  Requeue(made);
}

OwnEcho TableStates::EchoedBack(std::string_view channel, std::string_view topic,
                                std::string_view echo, AwaitedTopic* cameBack) {
  const auto made = Make(channel);
  if (made == channels_.end()) return OwnEcho::Unawaited;
  State* state = &made->second.state;
  state->shown = std::string(topic);
  // Searching from the oldest, the first awaited line with this echo is taken when two carry the
  // same text.
  const auto match = std::find_if(state->awaited.begin(), state->awaited.end(),
                                  [echo](const AwaitedTopic& line) { return line.echo == echo; });
  if (match != state->awaited.end()) {
    // Lines published before it went out before it: their echoes are lost
    // or already seen.
    if (cameBack != nullptr) *cameBack = *match;
    state->awaited.erase(state->awaited.begin(), match + 1);
    Requeue(made);
    return OwnEcho::Awaited;
  }
  // A line of ours we no longer wait for: one that went out before somebody
  // else's topic, which the server then took after it. With nothing newer
  // on its way it is what the channel shows.
  if (!state->awaited.empty()) return OwnEcho::Awaited;
  state->SetNewest(std::string(topic));
  return OwnEcho::Unawaited;
}

// FindEntry never creates a channel. Only the newest line's time moves, and its place in awaiting_
// changes only when that line is also the oldest.
void TableStates::StillWaiting(std::string_view channel, TimePoint now) {
  const auto found = FindEntry(channel);
  if (found == channels_.end() || found->second.state.awaited.empty()) return;
  found->second.state.awaited.back().since = now;
  Requeue(found);
}

// awaiting_ runs from the earliest time, so the loop stops at the first channel within the limit.
// A line counts as overdue only when it is strictly older than `limit`: with a 30 s limit, one
// sent 30 s ago is not overdue. The names are sorted, so the result's order does not depend on the
// times.
std::vector<std::string> TableStates::Overdue(TimePoint now,
                                              std::chrono::steady_clock::duration limit) const {
  std::vector<std::string> overdue;
  for (const auto& [since, channel] : awaiting_) {
    if (now - since <= limit) break;
    overdue.push_back(channel);
  }
  std::ranges::sort(overdue);
  return overdue;
}

std::optional<std::string> TableStates::RollBack(std::string_view channel) {
  const auto found = FindEntry(channel);
  if (found == channels_.end() || found->second.state.awaited.empty()) return std::nullopt;
  State* state = &found->second.state;
  state->awaited.clear();
  Requeue(found);
  // newest is assigned directly, not through SetNewest, so the cached map is cleared by hand. When
  // shown is unknown, newest becomes unknown too, and "" is returned.
  state->newest = state->shown;
  state->lineCp932.reset();
  return state->shown.value_or("");
}

// awaiting_ is cleared in one go instead of through Requeue, so queuedAt is reset here by hand to
// keep both in step. The sent and answered counters start over as well.
void TableStates::ForgetAwaited() {
  for (auto& [channel, entry] : channels_) {
    State& state = entry.state;
    state.awaited.clear();
    state.topicsSent = state.topicsAnswered = state.refusalNoticeCovers = 0;
    entry.queuedAt.reset();
  }
  awaiting_.clear();
}

}  // namespace distline
