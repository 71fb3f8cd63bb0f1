#include "commands/editing.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "commands/command_words.h"
#include "line/cp932.h"
#include "line/line_operations.h"

namespace distance {

namespace {

std::int32_t Negate(std::int32_t distance) {
  // The lowest 32-bit value has no positive counterpart: it moves by the highest.
  if (distance == std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return -distance;
}

// True when the line, with the entry `changed` (or none: line.end()) at
// `position`, can be written as text and read back as it stands. The text
// gives each place as the sum of the gaps from the first label, read as a
// 32-bit value, so no entry may lie more than 2147483647 m from the first:
// beyond that the far end would be pulled in, and labels at different
// places would merge. Every gap between neighbours is within that span.
bool FitsInLineText(const DistanceLine& line, DistanceLine::const_iterator changed,
                    std::int64_t position) {
  constexpr std::int64_t kWidest = std::numeric_limits<std::int32_t>::max();
  std::int64_t lowest = position, highest = position;
  for (auto entry = line.begin(); entry != line.end(); ++entry) {
    if (entry == changed) continue;
    lowest = std::min<std::int64_t>(lowest, entry->position);
    highest = std::max<std::int64_t>(highest, entry->position);
  }
  return position >= std::numeric_limits<std::int32_t>::min() &&
         position <= std::numeric_limits<std::int32_t>::max() && highest - lowest <= kWidest;
}

}  // namespace

void MoveCommand(DistanceLine& line, const Fields& fields) {
  std::int32_t distance = ReadNumber(fields[1]);
  if (fields[0] == kLeftDirectionWord) distance = Negate(distance);
  if (distance == 0) return;
  auto entry = FindEntry(line, fields[2]);
  if (entry == line.end()) return;
  // A move whose line could not be written leaves the line as it was.
  if (!FitsInLineText(line, entry, std::int64_t{entry->position} + distance)) return;
  MoveEntry(line, fields[2], distance);
}

bool IsWritableLabel(std::string_view label) {
  if (label == kGroupOpen || label == kGroupClose) return true;
  if (label.find_first_of("-/") != std::string_view::npos) return false;
  return !ContainsChar(label, '[') && !ContainsChar(label, ']');
}

void AddCommand(DistanceLine& line, const Fields& fields) {
  // A label with separators would corrupt the published line: "Orc-1" would
  // read back as the name Orc and a gap of 1.
  if (!IsWritableLabel(fields[2])) return;
  const std::int32_t position = ReadNumber(fields[1]);
  if (!FitsInLineText(line, line.end(), position)) return;
  InsertEntry(line, fields[2], position, false);
}

void DeleteCommand(DistanceLine& line, const Fields& fields) { RemoveEntry(line, fields[1]); }

}  // namespace distance
