// The picture of a distance line for a terminal, drawn from the map's
// layout in columns (host/core/map_layout.h): a ruler scaled to the
// width, with what stands at each place above its mark, the gaps written
// on the ruler and the positions below it.
//
//   A                                 [B/C]          D
//   |--------------5m-----------------|-----2m-------|
//   0                                 5              7
//
// Places keep apart by at least their names' width, so near places spread
// wider than the scale alone would put them. A line too long for the
// width is drawn in several bands; each band after the first starts again
// at the place where the one before it ended.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/line_text_reader.h"

namespace distline {

// Narrower widths are drawn at this width; the console refuses them.
inline constexpr int kNarrowestPicture = 30;
// The widest picture the console draws.
inline constexpr int kWidestPicture = 10000;

// The picture of the places as rows of UTF-8 text without line ends and
// without trailing blanks, each at most `width` columns wide (a name is
// cut to fit when it alone would be wider than half the width).
std::vector<std::string> DrawPlaces(const std::vector<LinePlace>& places,
                                    int width);

// The picture of a published line text, rows joined by "\n" with a final
// "\n"; "(the line is empty)\n" when it has no place.
std::string DrawLine(std::string_view lineText, int width);

}  // namespace distline
