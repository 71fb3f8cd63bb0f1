/*
 * Locates, places and removes entries by label on a DistanceLine. MoveEntry combines these steps:
 * it erases an entry and inserts it again at its new position, so line order follows position.
 */
#include "line/line_operations.h"

#include <algorithm>
#include <string>

#include "line/text.h"

namespace distance {

EntryIterator FindEntry(DistanceLine& line, std::string_view name) {
  return std::find_if(line.begin(), line.end(),
                      [name](const LineEntry& entry) { return entry.label == name; });
}

DistanceLine::const_iterator FindEntry(const DistanceLine& line, std::string_view name) {
  return std::find_if(line.begin(), line.end(),
                      [name](const LineEntry& entry) { return entry.label == name; });
}

void InsertEntry(DistanceLine& line, std::string_view label, std::int32_t position,
                 bool beforeEqual) {
  auto place = std::find_if(line.begin(), line.end(), [&](const LineEntry& entry) {
    // With positions 0, 5, 5, 9, a new 5 goes before both 5s when beforeEqual is set, and before 9
    // otherwise.
    return position < entry.position || (beforeEqual && position == entry.position);
  });
  line.insert(place, LineEntry{std::string(label), position});
}

EntryIterator EraseEntry(DistanceLine& line, EntryIterator entry) { return line.erase(entry); }

void RemoveEntry(DistanceLine& line, std::string_view name) {
  auto entry = FindEntry(line, name);
  if (entry != line.end()) EraseEntry(line, entry);
}

void MoveEntry(DistanceLine& line, std::string_view name, std::int32_t distance) {
  if (distance == 0) return;
  auto entry = FindEntry(line, name);
  if (entry == line.end()) return;
  const std::int32_t position = SaturateToInt32(std::int64_t{entry->position} + distance);
  // Erase clears the node's label, so the label is moved out first. A forward move lands before
  // equal positions, and a backward move lands after them.
  std::string label = std::move(entry->label);
  EraseEntry(line, entry);
  InsertEntry(line, label, position, distance > 0);
}

}  // namespace distance
