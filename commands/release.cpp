/*
 * Dissolves a melee group by erasing only its two bracket entries, found through its first and
 * last member; lone labels and uneditable groups stay untouched.
 */
#include "commands/release.h"

#include "commands/group_lookup.h"
#include "line/line_operations.h"

namespace distance {

void DissolveGroup(DistanceLine& line, std::string_view name) {
  const LabelList group = FindGroup(line, name);
  if (group.size() < 2 || !detail::IsEditableGroup(line, group)) return;
  auto markers = detail::FindGroupMarkers(line, group);
  EraseEntry(line, markers.open);
  EraseEntry(line, markers.close);
}

}  // namespace distance
