#include "commands/melee.h"

#include <algorithm>

#include "commands/group_lookup.h"
#include "line/line_operations.h"

namespace distance {

namespace {

bool StandsBefore(const DistanceLine& line, DistanceLine::const_iterator a,
                  DistanceLine::const_iterator b) {
  for (auto walk = line.begin(); walk != line.end(); ++walk) {
    if (walk == a) return true;
    if (walk == b) return false;
  }
  return false;
}

bool Contains(const LabelList& labels, std::string_view label) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// The actor's group can be lifted out when the lookup gave the actor's own
// group (else lifting it would move other characters and leave the actor),
// when a group of several members is a proper bracketed group, and when
// lifting it does not take the target's entry with it (a target "[" or "]"
// naming the group's own marker).
bool CanLiftGroup(DistanceLine& line, const LabelList& group, std::string_view actor,
                  EntryIterator target) {
  if (!detail::GroupHoldsOwnEntry(line, actor)) return false;
  if (group.size() < 2) return true;
  if (!detail::IsEditableGroup(line, group)) return false;
  auto markers = detail::FindGroupMarkers(line, group);
  return target != markers.open && target != markers.close;
}

// The target's group closing marker, looking towards the end from the target.
EntryIterator ClosingMarkerAfter(DistanceLine& line, EntryIterator target) {
  for (auto walk = target; walk != line.end(); ++walk) {
    if (IsGroupClose(*walk)) return walk;
    if (walk != target && IsGroupOpen(*walk)) break;
    if (walk->position != target->position) break;
  }
  return line.end();
}

// The target's group opening marker, looking towards the start from the target.
EntryIterator OpeningMarkerBefore(DistanceLine& line, EntryIterator target) {
  for (auto walk = target;; --walk) {
    if (IsGroupOpen(*walk)) return walk;
    if (walk != target && IsGroupClose(*walk)) break;
    if (walk->position != target->position) break;
    if (walk == line.begin()) break;
  }
  return line.end();
}

// Inserts the labels, each at `position`, in order, before `place`.
void InsertLabelsBefore(DistanceLine& line, EntryIterator place, const LabelList& labels,
                        std::int32_t position) {
  for (const std::string& label : labels) line.insert(place, LineEntry{label, position});
}

}  // namespace

void EngageEntry(DistanceLine& line, std::string_view target, std::string_view actor) {
  auto targetEntry = FindEntry(line, target);
  auto actorEntry = FindEntry(line, actor);
  if (targetEntry == line.end() || actorEntry == line.end()) return;
  const bool fromStart = StandsBefore(line, actorEntry, targetEntry);
  const std::int32_t position = targetEntry->position;
  const LabelList group = FindGroup(line, actor);
  if (Contains(group, target)) return;
  if (!CanLiftGroup(line, group, actor, targetEntry)) return;

  if (group.size() >= 2) {
    auto markers = detail::FindGroupMarkers(line, group);
    EraseEntry(line, markers.open);
    EraseEntry(line, markers.close);
  }
  for (const std::string& label : group) RemoveEntry(line, label);
  targetEntry = FindEntry(line, target);

  if (!fromStart) {
    auto close = ClosingMarkerAfter(line, targetEntry);
    if (close != line.end()) {
      InsertLabelsBefore(line, close, group, position);  // join at the group's end
    } else {
      auto after = std::next(targetEntry);  // new group: target first
      line.insert(targetEntry, LineEntry{kGroupOpen, position});
      InsertLabelsBefore(line, after, group, position);
      line.insert(after, LineEntry{kGroupClose, position});
    }
  } else {
    auto open = OpeningMarkerBefore(line, targetEntry);
    if (open != line.end()) {
      InsertLabelsBefore(line, std::next(open), group, position);  // join at the front
    } else {
      line.insert(targetEntry, LineEntry{kGroupOpen, position});  // new group: target last
      InsertLabelsBefore(line, targetEntry, group, position);
      line.insert(std::next(targetEntry), LineEntry{kGroupClose, position});
    }
  }
}

}  // namespace distance
