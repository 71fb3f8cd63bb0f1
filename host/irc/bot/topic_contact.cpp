// TopicPublisher's memory of its last contact with each channel, kept in
// the store folder across the bot's restarts (host/core/contact_file.h):
// what lets an empty topic found on joining be told from one a person
// cleared.
#include "host/core/topic.h"
#include "host/irc/bot/topic_publisher.h"

namespace distline::irc {

std::optional<std::time_t> TopicPublisher::ContactBefore(const BotChannel& channel) const {
  if (contactBeforeAway_) return contactBeforeAway_;
  if (const auto contact = contactsAtStart_.Find(channel.name)) {
    return static_cast<std::time_t>(contact->lastContact);
  }
  return std::nullopt;
}

void TopicPublisher::OnNoCreationTime(BotChannel& channel, const ServerState& server) {
  if (!channel.awaitingCreation) return;
  channel.awaitingCreation = false;
  log_.Info("the server tells no creation time of " + channel.name +
            "; nothing shows that a person cleared its topic, the stored map stands");
  Restore(channel, server);
}

std::string TopicPublisher::KnownTopicOf(const BotChannel& channel,
                                         const std::string& line) const {
  // The topic last known in full keeps the text that followed its map: this
  // run's, else the one a former run kept in the contact file.
  if (const auto known = tables_.Newest(channel.name); known && ReadTopic(*known, line).map == line) {
    return *known;
  }
  if (const auto contact = contactsAtStart_.Find(channel.name);
      contact && ReadTopic(contact->topic, line).map == line) {
    return contact->topic;
  }
  return line;
}

void TopicPublisher::UseContactFile(const std::filesystem::path& folder) {
  std::string problem;
  contactsAtStart_ = LoadContacts(folder, &problem);
  if (!problem.empty()) {
    log_.Warning("cannot read the last contacts in " + (folder / kContactFileName).string() +
                 ": " + problem + "; an empty topic will not remove a stored map");
  }
  contacts_ = contactsAtStart_;
  contactFolder_ = folder;
}

void TopicPublisher::KeepContact(const ChannelRecords& channels, bool force) {
  if (!contactFolder_ || !lastContact_) return;
  constexpr std::time_t kContactSaveInterval = 60;
  if (!force && contactsSaved_ && *lastContact_ - *contactsSaved_ < kContactSaveInterval) return;
  bool any = false;
  for (const BotChannel& channel : channels.all()) {
    if (!channel.joined || channel.awaitingTopic || channel.awaitingCreation) continue;
    const std::optional<std::string> topic = tables_.Newest(channel.name);
    if (topic && !topic->empty()) {
      contacts_.Note(channel.name, *lastContact_, *topic);
    } else {
      contacts_.Touch(channel.name, *lastContact_);
    }
    any = true;
  }
  if (!any && !force) return;
  contactsSaved_ = *lastContact_;
  if (const auto problem = SaveContacts(*contactFolder_, contacts_)) log_.Warning(*problem);
}

}  // namespace distline::irc
