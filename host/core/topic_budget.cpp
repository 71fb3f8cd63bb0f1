#include "host/core/topic_budget.h"

#include "host/core/topic.h"

namespace distline {

std::optional<std::string> TopicWithinBudget(std::string_view topic, std::string_view ownLine,
                                             std::size_t maxBytes, const WireLength& length) {
  if (length(topic) <= maxBytes) return std::string(topic);
  const Topic parts = ReadTopic(topic, ownLine);
  const std::optional<TurnOrder> order = WholeOrderOf(parts);
  if (!order) return std::nullopt;
  const std::string rest = TextAfterOrder(parts);
  // The labels are cut against the whole topic as it goes out: an encoding
  // with shift sequences counts no part alone.
  const WireLength topicLength = [&](std::string_view afterMap) {
    return length(ComposeTopic({parts.map, std::string(afterMap)}));
  };
  auto afterMap = ComposeTurnSegmentToFit(*order, rest, maxBytes, topicLength);
  if (!afterMap) return std::nullopt;
  return ComposeTopic({parts.map, std::move(*afterMap)});
}

}  // namespace distline
