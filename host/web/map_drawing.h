// A channel's map as shapes, drawn from the layout to scale
// (host/core/map_layout.h): the ruler with a tick at each place, what
// stands there (melee groups in brackets), every gap's distance and the
// positions. A very long gap is drawn short, dashed and broken, with its
// true distance. The SVG and the PNG of a map are both made from these
// shapes, so the two show the same picture.
//
// Across (a wide window, the .svg and .png addresses):
//
//        Alice     [ Bob   ]
//                  [ Carol ]
//   |-----5m-------|---//--2147483647m--//---|
//   0              5                         2147483652
//
// Down (a phone): the ruler runs down the page, positions and gaps on its
// left, labels on its right at their full size however long the map.
//
//    0 ┬ Alice
//      │
//   5m │
//    5 ┼ [Bob  ]
//      │ [Carol]
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace distline::web {

struct Point {
  double x;
  double y;
};

// A line of the ruler (dark, 2 units wide; dashed where a gap is drawn
// shorter than it is), or a mark: a melee group's bracket or the break of
// a compressed gap (red, 1.5 units wide), each a set of polylines.
struct DrawnStroke {
  enum class Kind { Ruler, Mark } kind;
  std::vector<std::vector<Point>> parts;
  bool dashed = false;
};

struct DrawnText {
  enum class Anchor { Start, Middle, End };
  enum class Role { Note, Label, Gap, Position };
  Point at;  // the baseline's anchor point
  std::string text;  // UTF-8, as the map writes it
  Anchor anchor;
  Role role;
  bool compressed = false;  // the distance of a gap drawn shorter
  bool acting = false;      // a label: the one whose turn it is
};

struct MapDrawing {
  double width;
  double height;
  std::vector<DrawnStroke> strokes;
  std::vector<DrawnText> texts;
};

inline constexpr double kFontSize = 14;

// The map of a map text (UTF-8); an empty text draws `emptyNote`.
MapDrawing DrawAcross(std::string_view line, std::string_view emptyNote);
MapDrawing DrawDown(std::string_view line, std::string_view emptyNote);

// Marks the labels `acting` (the one whose turn it is, "" for none) in
// `drawing`: drawn in the marks' colour and underlined, so the mark shows
// in the SVG and the PNG alike.
void MarkActing(MapDrawing& drawing, std::string_view acting);

// The width of a text at kFontSize, as both pictures reckon it.
double TextWidth(std::string_view utf8);

}  // namespace distline::web
