// TopicPublisher's TOPIC lines on their way into the flood queue: one in
// flight per channel with the next held back until the server answers it,
// and those that found the queue full waiting for room (a TOPIC is never
// given up for a full queue). What waits is kept in the channel's record
// (TopicsUnderway); only the order of the channels waiting for room is
// kept across channels.
#include "host/irc/bot/topic_publisher.h"

#include <utility>

namespace distline::irc {

// Queues the TOPIC in the place of an older one of the channel still
// waiting, and notes what the server will show back. While one TOPIC of the
// channel is in flight the new one is held back until the server answers:
// two in flight could land in either order with a hand-set topic between.
void TopicPublisher::SendTopic(BotChannel& channel, std::string_view utf8Topic,
                               std::string wireTopic, const ServerState& server,
                               std::string_view nick, std::string_view command) {
  std::string line = "TOPIC " + channel.wire + " :" + wireTopic;
  if (InFlight(channel)) {
    const bool replaces = channel.topics.held.has_value();
    channel.topics.held = std::move(line);
    tables_.Published(channel.name, utf8Topic, wireTopic, now_(), replaces, nick, command);
    return;
  }
  const bool replaces =
      output_.paced().Holds(TopicTag(channel)) || channel.topics.waitingForRoom.has_value();
  tables_.Published(channel.name, utf8Topic, wireTopic, now_(), replaces, nick, command);
  Enqueue(channel, std::move(line), server);
}

// Outside the channel nothing of ours is answered; the store keeps the
// newest line, which the join publishes again if the channel shows an
// older one of ours (see OnTopicSetter).
void TopicPublisher::ForgetInFlight(BotChannel& channel) {
  if (TableState* table = Table(channel)) table->topicsAnswered = table->topicsSent;
  channel.topics.held.reset();
  channel.topics.turnNotice.clear();
  TakeHandSet(channel);
}

bool TopicPublisher::InFlight(const BotChannel& channel) {
  const TableState* table = Table(channel);
  return table != nullptr && table->topicsAnswered < table->topicsSent;
}

void TopicPublisher::ReleaseHeld(BotChannel& channel, const ServerState& server) {
  if (InFlight(channel) || !channel.topics.held) return;
  std::string line = std::move(*channel.topics.held);
  channel.topics.held.reset();
  Enqueue(channel, std::move(line), server);
  TellTurnAfterTopic(channel);
}

void TopicPublisher::TellTurn(BotChannel& channel, std::string_view utf8Text,
                              const ServerState& server) {
  std::vector<std::string> lines = output_.NoticeLines(channel, utf8Text, server);
  if (channel.topics.held || channel.topics.waitingForRoom) {
    channel.topics.turnNotice = std::move(lines);
    return;
  }
  output_.ReplaceLines(TurnTag(channel), std::move(lines));
}

void TopicPublisher::TellTurnAfterTopic(BotChannel& channel) {
  if (channel.topics.held || channel.topics.waitingForRoom || channel.topics.turnNotice.empty()) {
    return;
  }
  output_.ReplaceLines(TurnTag(channel), std::exchange(channel.topics.turnNotice, {}));
}

void TopicPublisher::ForgetTurnNotices(BotChannel& channel) {
  channel.topics.turnNotice.clear();
  output_.paced().Withdraw(TurnTag(channel));
}

// A TOPIC the full queue cannot take is never given up: the store keeps
// its line (a map brought back after a restart, a move), and the line waits
// for room in the place of an older one of its channel.
void TopicPublisher::Enqueue(BotChannel& channel, std::string line, const ServerState&) {
  if (channel.topics.waitingForRoom) {
    channel.topics.waitingForRoom = std::move(line);
    return;
  }
  std::string kept = line;
  const FloodQueue::Placed placed = output_.paced().Replace(TopicTag(channel), std::move(line));
  output_.Counted(placed != FloodQueue::Placed::Dropped);
  if (placed != FloodQueue::Placed::Dropped) return;
  log_.Warning("too many lines wait to be sent; the topic of " + channel.name +
               " waits for room");
  channel.topics.waitingForRoom = std::move(kept);
  if (!channel.topics.inRoomOrder) {
    channel.topics.inRoomOrder = true;
    roomOrder_.push_back(channel.name);
  }
}

void TopicPublisher::FillFreedRoom(ChannelRecords& channels) {
  while (!roomOrder_.empty()) {
    BotChannel* channel = channels.FindByName(roomOrder_.front());
    if (channel == nullptr || !channel->topics.waitingForRoom) {
      if (channel != nullptr) channel->topics.inRoomOrder = false;
      roomOrder_.pop_front();
      continue;
    }
    const FloodQueue::Placed placed =
        output_.paced().Replace(TopicTag(*channel), *channel->topics.waitingForRoom);
    if (placed == FloodQueue::Placed::Dropped) return;
    output_.Counted(true);
    channel->topics.waitingForRoom.reset();
    channel->topics.inRoomOrder = false;
    roomOrder_.pop_front();
    TellTurnAfterTopic(*channel);
  }
}

// Its name leaves roomOrder_ when its turn comes.
bool TopicPublisher::DropWaitingForRoom(BotChannel& channel) {
  if (!channel.topics.waitingForRoom) return false;
  channel.topics.waitingForRoom.reset();
  return true;
}

}  // namespace distline::irc
