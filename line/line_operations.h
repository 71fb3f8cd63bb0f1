// The operations through which commands change and query a distance line.
// Labels compare byte for byte; the markers "[" and "]" are found, moved and
// removed like any label.
#pragma once

#include <cstdint>
#include <string_view>

#include "line/distance_line.h"

namespace distance {

// The first entry, from the start of the line, whose label equals `name`;
// line.end() when there is none.
EntryIterator FindEntry(DistanceLine& line, std::string_view name);
DistanceLine::const_iterator FindEntry(const DistanceLine& line, std::string_view name);

// Inserts {label, position} before the first entry whose position is
// greater than `position` (or equal to it, when `beforeEqual`), else at the
// end.
void InsertEntry(DistanceLine& line, std::string_view label, std::int32_t position,
                 bool beforeEqual);

// Erases the entry at `entry` (never end()) and returns the one after it.
EntryIterator EraseEntry(DistanceLine& line, EntryIterator entry);

// Erases the first entry of `name`, if any.
void RemoveEntry(DistanceLine& line, std::string_view name);

// Moves the first entry of `name` by `distance` metres: taken out and put
// back at its new position, in front of everything there when moving
// towards the end, behind it when moving towards the start. A distance of 0
// changes nothing. Positions beyond the 32-bit range saturate.
void MoveEntry(DistanceLine& line, std::string_view name, std::int32_t distance);

}  // namespace distance
