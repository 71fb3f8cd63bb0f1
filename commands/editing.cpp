#include "commands/editing.h"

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

}  // namespace

void MoveCommand(DistanceLine& line, const Fields& fields) {
  std::int32_t distance = ReadNumber(fields[1]);
  if (fields[0] == kLeftDirectionWord) distance = Negate(distance);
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
  InsertEntry(line, fields[2], ReadNumber(fields[1]), false);
}

void DeleteCommand(DistanceLine& line, const Fields& fields) { RemoveEntry(line, fields[1]); }

}  // namespace distance
