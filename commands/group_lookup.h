// Which labels stand in melee together with a given label.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "line/distance_line.h"

namespace distance {

using LabelList = std::vector<std::string>;

// The members of the melee group that the first entry of `name` stands in,
// in line order; just {name} when it stands in no group; empty when it is
// not on the line. The labels are copies, valid while the line changes.
//
// A label is a member when the walk from its entry towards the end, over
// entries at its own position, reaches a "]" before a "[" or another
// position; the members are then every entry between that "]" and the "["
// before it.
LabelList FindGroup(const DistanceLine& line, std::string_view name);

namespace detail {

// True when the labels FindGroup gives for `name` hold the name's own first
// entry, not just another entry of the same label or other characters: a
// name standing first on the line in front of a "]" that no "[" opens gets
// the entries behind it, and a marker name gets the members of its group.
bool GroupHoldsOwnEntry(const DistanceLine& line, std::string_view name);

// True when the group `members` (two or more labels) stands between a "["
// and a "]" and each member label occurs exactly once on the line, so that
// its markers can be found again through its first and last member.
bool IsEditableGroup(const DistanceLine& line, const LabelList& members);

// The entries holding the "[" and the "]" of an editable group.
struct GroupMarkers {
  EntryIterator open;
  EntryIterator close;
};
GroupMarkers FindGroupMarkers(DistanceLine& line, const LabelList& members);

}  // namespace detail
}  // namespace distance
