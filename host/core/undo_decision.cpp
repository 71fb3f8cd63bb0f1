/*
 * Decides an undo from the channel's newest history entry alone. It checks, in this order, that an
 * entry exists, that the map shown is still the one that entry made, that there was a map before
 * it, and that the asker may take it back. Only then does it hand back the earlier map and the
 * entry recording the undo.
 */
#include "host/core/undo_decision.h"

#include "host/core/ascii.h"
#include "host/core/player_identity.h"
#include "host/core/topic.h"

namespace distline {

UndoDecision DecideUndo(const ChannelHistory* history, const UndoRequest& request,
                        const SameNick& same) {
  UndoDecision decision;
  if (history == nullptr || history->entries.empty()) {
    decision.refusal = UndoDecision::Refusal::NothingToUndo;
    return decision;
  }
  const HistoryEntry& newest = history->entries.back();
  if (newest.after != request.currentMapCp932) {
    decision.refusal = UndoDecision::Refusal::MapChangedSince;
    return decision;
  }
  if (newest.before.empty()) {
    decision.refusal = UndoDecision::Refusal::NoEarlierMap;
    return decision;
  }
  // An operator or the console skips the check; anyone else must match the entry's nick and
  // identity under `same`.
  if (!request.mayUndoAnything &&
      !SamePerson({newest.nick, newest.identity}, {request.nick, request.identity}, same)) {
    decision.refusal = UndoDecision::Refusal::NotYours;
    decision.author = newest.nick;
    return decision;
  }
  decision.undone = newest;
  decision.restoreCp932 = newest.before;
  // A hand-set topic entry with an empty after pushed the map out, so the map returns in front of
  // that topic.
  decision.inFrontOfTopic = newest.kind == HistoryEntry::Kind::Topic && newest.after.empty();
  // Before and after, and the two orders, are swapped, so undoing this record again brings back
  // what it removed: a redo.
  decision.record = HistoryEntry{HistoryEntry::Kind::Undo, request.now,
                                 std::string(request.nick), std::string(request.command),
                                 newest.after, newest.before, newest.orderAfter,
                                 newest.orderBefore, std::string(request.identity)};
  return decision;
}

std::string TopicWithMapInFront(std::string_view map, std::string_view topic) {
  return ComposeTopic({std::string(map), std::string(Trim(topic))});
}

}  // namespace distline
