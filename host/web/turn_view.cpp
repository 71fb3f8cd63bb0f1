/*
 * Rebuilds the topic from the snapshot's line and rest and reads its turn segment; ActingLabel
 * gives "" when there is none.
 */
#include "host/web/turn_view.h"

#include "host/core/topic.h"

namespace distline::web {

std::optional<TurnSegment> ShownTurn(const TableSnapshot& channel) {
  auto read = TurnSegmentOf(Topic{channel.line, channel.rest});
  if (!read) return std::nullopt;
  return std::move(read->segment);
}

std::string ActingLabel(const TableSnapshot& channel) {
  const auto turn = ShownTurn(channel);
  return turn ? turn->shown.ActingLabel() : std::string();
}

}  // namespace distline::web
