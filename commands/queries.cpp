/*
 * Answers both queries from the first entries of the named labels, found with FindEntry. Positions
 * are combined in 64-bit arithmetic, so no difference or window bound overflows before it is
 * clamped or compared.
 */
#include "commands/queries.h"

#include "line/line_operations.h"
#include "line/text.h"

namespace distance {

std::int32_t LabelDistance(const DistanceLine& line, std::string_view a, std::string_view b) {
  auto first = FindEntry(line, a);
  auto second = FindEntry(line, b);
  if (first == line.end() || second == line.end()) return 0;
  std::int64_t difference = std::int64_t{first->position} - second->position;
  // Example: positions -2147483648 and 2147483647 differ by 4294967295, which saturates to
  // 2147483647.
  return SaturateToInt32(difference < 0 ? -difference : difference);
}

std::string LabelsInRange(const DistanceLine& line, std::string_view centre, std::int32_t range) {
  auto centreEntry = FindEntry(line, centre);
  if (centreEntry == line.end()) return {};
  // Exact bounds: the window may reach past the 32-bit range.
  const std::int64_t lowest = std::int64_t{centreEntry->position} - range;
  const std::int64_t highest = std::int64_t{centreEntry->position} + range;
  std::string labels;
  bool first = true;
  for (const LineEntry& entry : line) {
    // Markers carry a position but name no character, so they stay out of the reply even inside
    // the window.
    if (IsGroupOpen(entry) || IsGroupClose(entry)) continue;
    if (entry.position < lowest || entry.position > highest) continue;
    if (!first) labels += ',';
    labels += entry.label;
    first = false;
  }
  return labels;
}

}  // namespace distance
