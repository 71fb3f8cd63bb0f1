// Reads a published line text (a channel topic such as "A-5m-[B/C]-2m-D")
// into the places a picture shows. This is the host's own reading of the
// text, for display only; the library's reading is what the commands use.
//
// The text as the library publishes it:
//
//   line  := place ( "-" gap "-" place )*
//   gap   := digits "m"                    metres from the place before
//   place := name ( "/" name )*           "/" is a gap of 0
//   name  := label | "[" label | label "]"   [ ] around a melee group
//
// So A-5m-[B/C]-2m-D has A at 0, the melee group [B/C] at 5 and D at 7.
// The reading is lenient, as a display must be: runs of "-" count as one,
// a gap without digits is 0, a missing "m" is fine, and names that end up
// at one place are shown together.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace distline {

// One place on the line and what stands there, written as in the text
// ("[B/C]", "X/[T/U]", "A").
struct LinePlace {
  std::int64_t position;  // metres from the first place
  std::string names;
};

// The places of the text in line order, positions strictly increasing; no
// places for an empty text.
// Example: ReadLinePlaces("A-5m-[B/C]-2m-D") -> {{0,"A"}, {5,"[B/C]"}, {7,"D"}}
std::vector<LinePlace> ReadLinePlaces(std::string_view text);

// The labels of the text in line order, the brackets of melee groups taken
// off: what a command can name.
// Example: ReadLineLabels("A-5m-[B/C]-2m-D") -> {"A", "B", "C", "D"}
std::vector<std::string> ReadLineLabels(std::string_view text);

}  // namespace distline
