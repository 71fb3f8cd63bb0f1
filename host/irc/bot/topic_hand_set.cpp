// TopicPublisher's answer to a topic somebody sets by hand while a TOPIC of
// the bot's is in flight: the server may still show ours after it. When
// ours lands after it, the hand-set topic goes back and the channel is told
// once; when ours is refused or never answered, the hand-set topic stands
// and the players hear of the moves dropped for it.
#include "host/core/text_catalogue.h"
#include "host/irc/bot/topic_publisher.h"

namespace distline::irc {

void TopicPublisher::NoteHandSet(BotChannel& channel, std::string_view wireTopic,
                                 std::string_view setter, bool movesDropped) {
  // Told once, when ours has landed (or not): moves dropped for an earlier
  // hand-set topic are still to be told.
  std::optional<HandSet> before = TakeHandSet(channel);
  const bool droppedBefore = before && before->movesDropped;
  channel.topics.handSet =
      HandSet{std::string(wireTopic), std::string(setter), droppedBefore || movesDropped, now_()};
  handSetSince_.emplace(channel.topics.handSet->since, channel.name);
}

std::optional<TopicPublisher::HandSet> TopicPublisher::TakeHandSet(BotChannel& channel) {
  std::optional<HandSet> handSet = std::move(channel.topics.handSet);
  channel.topics.handSet.reset();
  if (handSet) handSetSince_.erase({handSet->since, channel.name});
  return handSet;
}

void TopicPublisher::PutHandSetBack(BotChannel& channel, const ServerState& server) {
  const std::optional<HandSet> handSet = TakeHandSet(channel);
  if (!handSet) return;
  if (channel.topics.held) {
    // A move made on the hand-set map since waits: it replaces ours anyway.
    if (handSet->movesDropped) TellOverridden(channel, handSet->setter, server);
    return ReleaseHeld(channel, server);
  }
  const std::string topic = DecodedTopic(handSet->wireTopic);
  std::string setter;
  try {
    setter = output_.codec().Decode(handSet->setter);
  } catch (const EncodingError&) {
    setter = "*";
  }
  log_.Info("our older topic of " + channel.name + " landed after the one " + setter +
            " set by hand; putting that one back");
  // The store already holds the hand-set topic's map; the channel shows ours.
  tables_.SetByOther(channel.name, topic);
  SendTopic(channel, topic, handSet->wireTopic, server);
  output_.SendNotice(channel,
                     HandSetTopicBackNotice(output_.LanguageOf(channel), setter, topic,
                                            handSet->movesDropped, GiveUp(channel)),
                     server);
}

void TopicPublisher::SettleHandSet(BotChannel& channel, const ServerState& server) {
  const std::optional<HandSet> settled = TakeHandSet(channel);
  if (settled && settled->movesDropped) TellOverridden(channel, settled->setter, server);
}

// A TOPIC of ours in flight when somebody set the topic by hand, never
// answered: the hand-set topic stands.
void TopicPublisher::SettleOverdueHandSets(ChannelRecords& channels, const ServerState& server) {
  while (!handSetSince_.empty() && now_() - handSetSince_.begin()->first > kEchoTimeLimit) {
    const std::string name = handSetSince_.begin()->second;
    handSetSince_.erase(handSetSince_.begin());
    BotChannel* channel = channels.FindByName(name);
    if (channel == nullptr || !channel->topics.handSet) continue;
    SettleHandSet(*channel, server);
    if (TableState* table = Table(*channel)) table->topicsAnswered = table->topicsSent;
    ReleaseHeld(*channel, server);
  }
}

void TopicPublisher::TellOverridden(const BotChannel& channel, std::string_view wireSetter,
                                    const ServerState& server) {
  log_.Info(std::string(wireSetter) + " set the topic of " + channel.name +
            "; the map waiting to be published was dropped");
  std::string setter;
  try {
    setter = output_.codec().Decode(wireSetter);
  } catch (const EncodingError&) {
    setter = "*";
  }
  output_.SendNotice(channel, OverriddenNotice(output_.LanguageOf(channel), setter, GiveUp(channel)),
                     server);
}

}  // namespace distline::irc
