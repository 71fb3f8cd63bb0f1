#include "host/core/table_state.h"

#include <algorithm>

namespace distline {

TableState* TableStates::Find(std::string_view channel) {
  const auto found = channels_.find(channel);
  return found == channels_.end() ? nullptr : &found->second;
}

const TableState* TableStates::Find(std::string_view channel) const {
  const auto found = channels_.find(channel);
  return found == channels_.end() ? nullptr : &found->second;
}

TableState* TableStates::Make(std::string_view channel) {
  if (State* state = Find(channel)) return state;
  if (channels_.size() >= kMaxChannels) return nullptr;
  return &channels_.emplace(std::string(channel), State{}).first->second;
}

void TableStates::StopAwaiting(std::string_view channel) {
  if (const auto found = awaiting_.find(channel); found != awaiting_.end()) awaiting_.erase(found);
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

void TableStates::SetByOther(std::string_view channel, std::string_view topic) {
  State* state = Make(channel);
  if (state == nullptr) return;
  state->shown = std::string(topic);
  state->SetNewest(std::string(topic));
  state->awaited.clear();
  StopAwaiting(channel);
}

void TableStates::Published(std::string_view channel, std::string_view topic, std::string_view echo,
                            TimePoint now, bool replacesWaiting, std::string_view who,
                            std::string_view what) {
  State* state = Make(channel);
  if (state == nullptr) return;
  // The round trip kept the line before it was published, and the front
  // end noted its map.
  state->newest = std::string(topic);
  if (replacesWaiting && !state->awaited.empty()) state->awaited.pop_back();
  // Beyond the bound the oldest awaited line is let go; its echo then
  // counts as an older one, which it is.
  if (state->awaited.size() >= kMaxAwaited) state->awaited.pop_front();
  state->awaited.push_back({std::string(echo), now, std::string(who), std::string(what)});
  if (state->awaited.size() == 1) awaiting_.emplace(channel);
}

OwnEcho TableStates::EchoedBack(std::string_view channel, std::string_view topic,
                                std::string_view echo, AwaitedTopic* cameBack) {
  State* state = Make(channel);
  if (state == nullptr) return OwnEcho::Unawaited;
  state->shown = std::string(topic);
  const auto match = std::find_if(state->awaited.begin(), state->awaited.end(),
                                  [echo](const AwaitedTopic& line) { return line.echo == echo; });
  if (match != state->awaited.end()) {
    // Lines published before it went out before it: their echoes are lost
    // or already seen.
    if (cameBack != nullptr) *cameBack = *match;
    state->awaited.erase(state->awaited.begin(), match + 1);
    if (state->awaited.empty()) StopAwaiting(channel);
    return OwnEcho::Awaited;
  }
  // A line of ours we no longer wait for: one that went out before somebody
  // else's topic, which the server then took after it. With nothing newer
  // on its way it is what the channel shows.
  if (!state->awaited.empty()) return OwnEcho::Awaited;
  state->SetNewest(std::string(topic));
  return OwnEcho::Unawaited;
}

void TableStates::StillWaiting(std::string_view channel, TimePoint now) {
  State* state = Find(channel);
  if (state != nullptr && !state->awaited.empty()) state->awaited.back().since = now;
}

std::vector<std::string> TableStates::Overdue(TimePoint now,
                                              std::chrono::steady_clock::duration limit) const {
  std::vector<std::string> overdue;
  for (const auto& channel : awaiting_) {
    const State* state = Find(channel);
    if (state != nullptr && !state->awaited.empty() &&
        now - state->awaited.front().since > limit) {
      overdue.push_back(channel);
    }
  }
  return overdue;
}

std::optional<std::string> TableStates::RollBack(std::string_view channel) {
  State* state = Find(channel);
  if (state == nullptr || state->awaited.empty()) return std::nullopt;
  state->awaited.clear();
  StopAwaiting(channel);
  state->newest = state->shown;
  state->lineCp932.reset();
  return state->shown.value_or("");
}

void TableStates::ForgetAwaited() {
  for (auto& [channel, state] : channels_) {
    state.awaited.clear();
    state.topicsSent = state.topicsAnswered = state.refusalNoticeCovers = 0;
  }
  awaiting_.clear();
}

}  // namespace distline
