#include "host/irc/bot/join_topic.h"

#include <charconv>

#include "host/core/topic.h"

namespace distline::irc {

std::optional<std::string> TopicToRepublish(std::string_view shownTopic,
                                            std::string_view storedLine) {
  if (storedLine.empty()) return std::nullopt;
  const Topic shown = ReadTopic(shownTopic, storedLine);
  if (shown.map == storedLine) return std::nullopt;
  return ComposeTopic({std::string(storedLine), shown.rest});
}

bool MadeWhileAway(std::string_view creationTime, std::time_t lastContact) {
  long long created = 0;
  const auto [end, error] =
      std::from_chars(creationTime.data(), creationTime.data() + creationTime.size(), created);
  if (error != std::errc() || end != creationTime.data() + creationTime.size()) return false;
  // The bot was in the channel at its last contact, so a channel made in
  // that very second (times count whole seconds) is a new one as well.
  return created >= static_cast<long long>(lastContact);
}

}  // namespace distline::irc
