#include "host/irc/bot/topic_lock.h"

#include <utility>

namespace distline::irc {
namespace {

// Whether "+nt" or "-o+t" leaves the topic locked (+t), starting from `locked`.
bool TopicLockedAfter(std::string_view modes, bool locked) {
  bool adding = true;
  for (const char mode : modes) {
    if (mode == '+' || mode == '-') adding = mode == '+';
    if (mode == 't') locked = adding;
  }
  return locked;
}

}  // namespace

void TopicLock::Kicked(std::string_view channel) {
  channels_[std::string(channel)] = Channel{.kicked = true};
}

bool TopicLock::AskModes(std::string_view channel) {
  const auto found = channels_.find(channel);
  if (found == channels_.end() || !found->second.kicked) return false;
  found->second.kicked = false;
  found->second.awaitingModes = true;
  return true;
}

bool TopicLock::ModesSeen(std::string_view channel, std::string_view modes, bool allModes,
                          bool botIsOperator) {
  const auto found = channels_.find(channel);
  if (found == channels_.end()) return false;
  Channel& state = found->second;
  if (allModes) {
    // Only the answer to our question; a second one (the web page asks
    // too) says nothing new.
    if (!state.awaitingModes) return false;
    state.awaitingModes = false;
    state.topicLocked = TopicLockedAfter(modes, false);
    state.told = state.topicLocked && !botIsOperator;
    const bool toldByTheRefusal = std::exchange(state.refused, false);
    return state.told && !toldByTheRefusal;
  }
  state.topicLocked = TopicLockedAfter(modes, state.topicLocked);
  if (!state.topicLocked || botIsOperator) state.told = false;
  return false;
}

void TopicLock::Refused(std::string_view channel) {
  const auto found = channels_.find(channel);
  if (found != channels_.end() && (found->second.kicked || found->second.awaitingModes)) {
    found->second.refused = true;
  }
}

bool TopicLock::Locked(std::string_view channel) const {
  const auto found = channels_.find(channel);
  return found != channels_.end() && found->second.told;
}

}  // namespace distline::irc
