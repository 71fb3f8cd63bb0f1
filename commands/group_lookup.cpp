#include "commands/group_lookup.h"

#include <algorithm>

#include "line/line_operations.h"

namespace distance {

namespace {

// Walks from `entry` towards the end over entries at its position; the
// closing marker of its group, or end() when it stands in no group.
DistanceLine::const_iterator FindClosingMarker(const DistanceLine& line,
                                               DistanceLine::const_iterator entry) {
  const std::int32_t position = entry->position;
  for (auto walk = entry; walk != line.end(); ++walk) {
    if (IsGroupClose(*walk)) return walk;
    if (walk != entry && IsGroupOpen(*walk)) return line.end();
    if (walk->position != position) return line.end();
  }
  return line.end();
}

}  // namespace

LabelList FindGroup(const DistanceLine& line, std::string_view name) {
  auto entry = FindEntry(line, name);
  if (entry == line.end()) return {};
  auto close = FindClosingMarker(line, entry);
  if (close == line.end()) return {std::string(name)};
  if (close == line.begin()) return {};
  // Collect back to the opening marker; the first entry of the line is
  // never collected (it only matters for a "]" that no "[" opens).
  LabelList members;
  for (auto walk = std::prev(close); walk != line.begin() && !IsGroupOpen(*walk); --walk) {
    members.push_back(walk->label);
  }
  std::reverse(members.begin(), members.end());
  return members;
}

namespace detail {

bool GroupHoldsOwnEntry(const DistanceLine& line, std::string_view name) {
  auto entry = FindEntry(line, name);
  if (entry == line.end()) return false;
  auto close = FindClosingMarker(line, entry);
  if (close == line.end()) return true;  // no group: the lookup is the name itself
  // The walk back from the "]" stops at a "[" or at the first entry of the
  // line, and collects neither.
  return entry != close && entry != line.begin() && !IsGroupOpen(*entry);
}

bool IsEditableGroup(const DistanceLine& line, const LabelList& members) {
  for (const std::string& label : members) {
    if (std::count_if(line.begin(), line.end(),
                      [&](const LineEntry& entry) { return entry.label == label; }) != 1) {
      return false;
    }
  }
  auto first = FindEntry(line, members.front());
  auto last = FindEntry(line, members.back());
  return first != line.begin() && IsGroupOpen(*std::prev(first)) &&
         std::next(last) != line.end() && IsGroupClose(*std::next(last));
}

GroupMarkers FindGroupMarkers(DistanceLine& line, const LabelList& members) {
  return {std::prev(FindEntry(line, members.front())),
          std::next(FindEntry(line, members.back()))};
}

}  // namespace detail
}  // namespace distance
