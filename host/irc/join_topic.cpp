/*
 * Decides whether the channel topic must be set again so that it begins with the stored line.
 */
#include "host/irc/join_topic.h"

#include "host/core/command_round_trip.h"
#include "host/core/topic_map.h"

namespace distline::irc {

std::optional<std::string> TopicToRepublish(std::string_view shownTopic,
                                            std::string_view storedLine) {
  if (storedLine.empty()) return std::nullopt;
  const std::string_view shownMap = TopicMap(shownTopic, storedLine);
  if (shownMap == storedLine) return std::nullopt;
  // The text after the map in the shown topic is kept, and whether a map was found there goes
  // along with it.
  return std::string(storedLine) + TextAfterMap(shownTopic, !shownMap.empty());
}

}  // namespace distline::irc
