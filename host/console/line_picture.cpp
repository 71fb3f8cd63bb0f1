#include "host/console/line_picture.h"

#include <algorithm>
#include <cmath>

#include "host/core/display_width.h"

namespace distline {
namespace {

// What one place shows: its names above the ruler, its position below.
struct Mark {
  std::string names;
  std::string position;
  int namesWidth;
  int positionWidth;
};

// A run of places drawn as one ruler: indexes first..last, both included.
struct Band {
  std::size_t first;
  std::size_t last;
};

std::string GapText(std::int64_t metres) { return std::to_string(metres) + "m"; }

std::vector<Mark> MakeMarks(const std::vector<LinePlace>& places, int width) {
  const int widestName = std::max(4, width / 2 - 2);
  std::vector<Mark> marks;
  for (const auto& place : places) {
    Mark mark{FitToWidth(place.names, widestName), std::to_string(place.position), 0, 0};
    mark.namesWidth = DisplayWidth(mark.names);
    mark.positionWidth = static_cast<int>(mark.position.size());
    marks.push_back(std::move(mark));
  }
  return marks;
}

// The fewest columns from a place's mark to the next one: room for its
// names and position and a blank, and for the gap with a dash either side.
int LeastSpacing(const Mark& mark, std::int64_t gap) {
  const int gapWidth = static_cast<int>(GapText(gap).size());
  return std::max({mark.namesWidth + 1, mark.positionWidth + 1, gapWidth + 3});
}

// Columns the last place of a band takes from its mark on.
int TailWidth(const Mark& mark) {
  return std::max({mark.namesWidth, mark.positionWidth, 1});
}

class Layout {
 public:
  Layout(const std::vector<LinePlace>& places, int width)
      : places_(places), marks_(MakeMarks(places, width)), width_(width) {
    for (std::size_t i = 0; i + 1 < places.size(); ++i) {
      least_.push_back(LeastSpacing(marks_[i], Gap(i)));
    }
  }

  // Greedy: as many places per band as fit at the least spacing, but always
  // two (when there are two), so that every band shows a gap.
  std::vector<Band> SplitIntoBands() const {
    std::vector<Band> bands;
    std::size_t first = 0;
    while (true) {
      std::size_t last = first;
      int used = 0;
      while (last + 1 < marks_.size()) {
        const int next = used + least_[last];
        if (last > first && next + TailWidth(marks_[last + 1]) > width_) break;
        used = next;
        ++last;
      }
      bands.push_back({first, last});
      if (last + 1 >= marks_.size()) return bands;
      first = last;
    }
  }

  // The largest columns-per-metre at which every band fits the width.
  double FittingScale(const std::vector<Band>& bands) const {
    double low = 0;
    double high = width_;
    for (int step = 0; step < 60; ++step) {
      const double middle = (low + high) / 2;
      const bool fits = std::all_of(bands.begin(), bands.end(), [&](const Band& band) {
        return BandWidth(band, middle) <= width_;
      });
      (fits ? low : high) = middle;
    }
    return low;
  }

  std::vector<std::string> DrawBand(const Band& band, double scale) const {
    std::string names;
    std::string ruler;
    std::string positions;
    int column = 0;
    for (std::size_t i = band.first; i <= band.last; ++i) {
      PadTo(names, DisplayWidth(names), column);
      names += marks_[i].names;
      PadTo(positions, static_cast<int>(positions.size()), column);
      positions += marks_[i].position;
      ruler += '|';
      if (i == band.last) break;
      const int spacing = Spacing(i, scale);
      ruler += RulerSegment(GapText(Gap(i)), spacing - 1);
      column += spacing;
    }
    return {names, ruler, positions};
  }

 private:
  std::int64_t Gap(std::size_t i) const {
    return places_[i + 1].position - places_[i].position;
  }

  // Columns from mark i to the next at this scale; never more than one
  // past the width, so that huge gaps (up to 2147483647m) cannot overflow.
  int Spacing(std::size_t i, double scale) const {
    const double scaled = std::round(scale * static_cast<double>(Gap(i)));
    if (scaled <= least_[i]) return least_[i];
    return scaled > width_ ? width_ + 1 : static_cast<int>(scaled);
  }

  int BandWidth(const Band& band, double scale) const {
    int total = TailWidth(marks_[band.last]);
    for (std::size_t i = band.first; i < band.last; ++i) {
      total += Spacing(i, scale);
      if (total > width_) break;  // no need to go on, and no overflow
    }
    return total;
  }

  static void PadTo(std::string& row, int current, int column) {
    if (current < column) row.append(static_cast<std::size_t>(column - current), ' ');
  }

  // Dashes with the gap written in their middle, `columns` wide.
  static std::string RulerSegment(const std::string& gap, int columns) {
    const int dashes = columns - static_cast<int>(gap.size());
    const int left = dashes / 2;
    return std::string(static_cast<std::size_t>(left), '-') + gap +
           std::string(static_cast<std::size_t>(dashes - left), '-');
  }

  const std::vector<LinePlace>& places_;
  std::vector<Mark> marks_;
  std::vector<int> least_;
  int width_;
};

std::string TrimRight(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

}  // namespace

std::vector<std::string> DrawPlaces(const std::vector<LinePlace>& places,
                                    int width) {
  if (places.empty()) return {};
  width = std::max(width, kNarrowestPicture);
  const Layout layout(places, width);
  const auto bands = layout.SplitIntoBands();
  const double scale = layout.FittingScale(bands);
  std::vector<std::string> rows;
  for (const auto& band : bands) {
    if (!rows.empty()) rows.emplace_back();
    for (auto& row : layout.DrawBand(band, scale)) rows.push_back(TrimRight(std::move(row)));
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
