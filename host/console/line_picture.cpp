/*
 * Turns a line text into terminal rows. The places are read, split into bands by the column
 * layout, and each band's rows are drawn, with one empty row between bands.
 */
#include "host/console/line_picture.h"

#include <algorithm>

#include "host/core/map_layout.h"
#include "host/core/map_lines.h"

namespace distline {
std::vector<std::string> DrawPlaces(const std::vector<LinePlace>& places,
                                    int width) {
  std::vector<std::string> rows;
  // Widths under kNarrowestPicture are raised to it, so a width of 10 is laid out at 30.
  for (const auto& band : LayOutInColumns(places, std::max(width, kNarrowestPicture))) {
    if (!rows.empty()) rows.emplace_back();
    for (auto& row : DrawBandRows(band)) rows.push_back(std::move(row));
  }
  return rows;
}

std::string DrawLine(std::string_view lineText, int width) {
  const auto rows = DrawPlaces(ReadLinePlaces(lineText), width);
  if (rows.empty()) return "(the line is empty)\n";
  std::string picture;
  for (const auto& row : rows) picture += row + "\n";
  return picture;
}

}  // namespace distline
