// The in-memory distance line: character labels at whole-metre positions,
// in line order. Melee groups are a "[" entry, the members, and a "]" entry;
// the markers are entries like any other and carry positions.
#pragma once

#include <cstdint>
#include <list>
#include <string>

namespace distance {

inline constexpr char kGroupOpen[] = "[";
inline constexpr char kGroupClose[] = "]";

struct LineEntry {
  std::string label;      // a character's name, or exactly "[" or "]"
  std::int32_t position;  // whole metres along the line
};

// Entries in line order. A list: entries are inserted and erased anywhere
// while iterators to the others stay valid.
using DistanceLine = std::list<LineEntry>;
using EntryIterator = DistanceLine::iterator;

inline bool IsGroupOpen(const LineEntry& entry) { return entry.label == kGroupOpen; }
inline bool IsGroupClose(const LineEntry& entry) { return entry.label == kGroupClose; }

// Reads a line text into `line` (emptied first). Any text is read as far
// as the rules reach; see line_parser.cpp for the grammar.
void ParseLine(DistanceLine& line, std::string text);

// Writes `line` in normal form: gaps with "m", a zero gap as "/", groups of
// two or more members in brackets.
std::string FormatLine(const DistanceLine& line);

}  // namespace distance
