#include "host/console/line_picture.h"

#include <algorithm>

#include "host/core/display_width.h"
#include "host/core/map_layout.h"

namespace distline {
namespace {

void PadTo(std::string& row, int current, int column) {
  if (current < column) row.append(static_cast<std::size_t>(column - current), ' ');
}

// Dashes with the gap written in their middle, `columns` wide.
std::string RulerSegment(const std::string& gap, int columns) {
  const int dashes = columns - static_cast<int>(gap.size());
  const int left = dashes / 2;
  return std::string(static_cast<std::size_t>(left), '-') + gap +
         std::string(static_cast<std::size_t>(dashes - left), '-');
}

// The names row, the ruler and the positions row of one band.
std::vector<std::string> DrawBand(const ColumnBand& band) {
  std::string names;
  std::string ruler;
  std::string positions;
  for (std::size_t i = 0; i < band.marks.size(); ++i) {
    const auto& mark = band.marks[i];
    PadTo(names, DisplayWidth(names), mark.column);
    names += mark.names;
    PadTo(positions, static_cast<int>(positions.size()), mark.column);
    positions += mark.position;
    ruler += '|';
    if (i < band.gaps.size()) ruler += RulerSegment(band.gaps[i].text, band.gaps[i].columns);
  }
  return {names, ruler, positions};
}

std::string TrimRight(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

}  // namespace

std::vector<std::string> DrawPlaces(const std::vector<LinePlace>& places,
                                    int width) {
  std::vector<std::string> rows;
  for (const auto& band : LayOutInColumns(places, std::max(width, kNarrowestPicture))) {
    if (!rows.empty()) rows.emplace_back();
    for (auto& row : DrawBand(band)) rows.push_back(TrimRight(std::move(row)));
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
