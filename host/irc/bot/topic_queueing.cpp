// TopicPublisher's TOPIC lines on their way into the flood queue, and those
// that found it full waiting for room: a TOPIC is never given up for a full
// queue.
#include <algorithm>

#include "host/irc/bot/topic_publisher.h"

namespace distline::irc {

// A TOPIC the full queue cannot take is never given up: the store keeps
// its line (a map brought back after a restart, a move), and the line waits
// for room in the place of an older one of its channel.
void TopicPublisher::Enqueue(const BotChannel& channel, std::string line,
                             const ServerState&) {
  if (const auto waiting = waitingForRoom_.find(channel.name); waiting != waitingForRoom_.end()) {
    waiting->second = std::move(line);
    return;
  }
  std::string kept = line;
  const FloodQueue::Placed placed = output_.paced().Replace(TopicTag(channel), std::move(line));
  output_.Counted(placed != FloodQueue::Placed::Dropped);
  if (placed != FloodQueue::Placed::Dropped) return;
  log_.Warning("too many lines wait to be sent; the topic of " + channel.name +
               " waits for room");
  waitingForRoom_.emplace(channel.name, std::move(kept));
  if (std::find(roomOrder_.begin(), roomOrder_.end(), channel.name) == roomOrder_.end()) {
    roomOrder_.push_back(channel.name);
  }
}

void TopicPublisher::FillFreedRoom() {
  while (!roomOrder_.empty()) {
    const std::string name = roomOrder_.front();
    const auto waiting = waitingForRoom_.find(name);
    if (waiting == waitingForRoom_.end()) {
      roomOrder_.pop_front();
      continue;
    }
    const FloodQueue::Placed placed =
        output_.paced().Replace({LineTag::Kind::Topic, name}, waiting->second);
    if (placed == FloodQueue::Placed::Dropped) return;
    output_.Counted(true);
    waitingForRoom_.erase(waiting);
    roomOrder_.pop_front();
  }
}

bool TopicPublisher::DropWaitingForRoom(std::string_view channel) {
  const auto waiting = waitingForRoom_.find(channel);
  if (waiting == waitingForRoom_.end()) return false;
  waitingForRoom_.erase(waiting);  // its name leaves roomOrder_ when its turn comes
  return true;
}

}  // namespace distline::irc
