// Where each part of a battle map goes when it is drawn: the places of the
// line with what stands at each, the gaps between them and the positions
// on a ruler. Two layouts share the reading of the line:
//
//  - in columns, for a terminal or a chat line: the line is cut into bands
//    that fit the width, and every place keeps apart from the next by at
//    least its names' width;
//
//  - to scale, for a picture of any width (the web page's SVG): a place's
//    x grows with its position, except that a gap far longer than the
//    others is drawn shorter and marked as compressed, so that
//    "A-5m-B-2147483647m-C" still shows A and B apart.
//
// Neither layout draws anything: the front ends turn them into text or
// graphics.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/line_text_reader.h"

namespace distline {

// One label at a place, with the melee group it belongs to, if any.
struct MapLabel {
  std::string label;  // without the brackets of its group
  int group = -1;     // index into MapStack::groups, -1 when alone
};

// A run of labels that fight in melee: labels[first..last] of the place.
struct MapGroup {
  std::size_t first;
  std::size_t last;
};

// What stands at one place, in the order the line writes it.
struct MapStack {
  std::vector<MapLabel> labels;
  std::vector<MapGroup> groups;
};

// The labels and melee groups of a place's names ("X/[T/U]/Y").
MapStack ReadStack(std::string_view names);

// Gap text as the line writes it: "5m".
std::string GapText(std::int64_t metres);

// ---- In columns ----

// A place's mark on a band's ruler: its column, and what is written above
// (the names, cut to fit) and below it (the position).
struct ColumnMark {
  int column;
  std::string names;
  std::string position;
};

// The ruler between two marks: `columns` columns from `column` on, the gap
// text written in their middle.
struct ColumnGap {
  int column;
  int columns;
  std::string text;
};

// One band of the picture: marks in line order, a gap between each two.
struct ColumnBand {
  std::vector<ColumnMark> marks;
  std::vector<ColumnGap> gaps;
};

// The bands of the places at `width` columns. A band ends where the next
// mark would not fit; the next band starts again at that band's last
// place. Every band has at least one gap when the line has two places.
// The names of a place are cut when alone wider than half the width.
std::vector<ColumnBand> LayOutInColumns(const std::vector<LinePlace>& places, int width);

// ---- To scale ----

// A gap of the scaled layout: from place `from` to the next one.
struct ScaledGap {
  std::int64_t metres;
  double x1;
  double x2;
  bool compressed;  // drawn shorter than its metres would make it
};

struct ScaledPlace {
  std::int64_t position;  // metres from the first place
  double x;
  MapStack stack;
};

struct ScaledMap {
  std::vector<ScaledPlace> places;
  std::vector<ScaledGap> gaps;  // places.size() - 1 of them
  double width;  // from 0 to the last place's x; may exceed the width asked for
};

// How the scaled layout treats a gap: a gap more than kCompressAbove times
// the typical gap (the median of the gaps that are not zero) is drawn as
// if it were that long.
inline constexpr double kCompressAbove = 10.0;

// Lays the places out from x = 0 to x = `width` (in any unit). Each gap is
// at least the `leastSpacing` its place asks for (so that labels do not
// overlap; one entry per gap); when those alone are wider than `width`,
// the map is wider than asked.
ScaledMap LayOutToScale(const std::vector<LinePlace>& places,
                        const std::vector<double>& leastSpacing, double width);

}  // namespace distline
