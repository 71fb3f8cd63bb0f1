// The map of a channel as SVG, drawn from the layout to scale
// (host/core/map_layout.h): the ruler with a tick at each place, what
// stands there above it (melee groups in brackets), every gap's distance
// on the ruler and the positions below it. A very long gap is drawn short,
// dashed and broken, with its true distance.
//
//        Alice     [ Bob   ]
//                  [ Carol ]
//   |-----5m-------|---//--2147483647m--//---|
//   0              5                         2147483652
//
// Only presentation attributes, no style sheet or script, so the same SVG
// stands alone (the .svg address) and inside the page under its
// Content-Security-Policy.
#pragma once

#include <string>
#include <string_view>

namespace distline::web {

// The SVG element for a map text (UTF-8); every label escaped. An empty
// line draws a note that the map is empty.
std::string MapSvg(std::string_view line, std::string_view title);

// The same as a standalone SVG file, with its XML declaration.
std::string MapSvgFile(std::string_view line, std::string_view title);

}  // namespace distline::web
