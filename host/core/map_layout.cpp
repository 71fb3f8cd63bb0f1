#include "host/core/map_layout.h"

#include <algorithm>
#include <cmath>

#include "host/core/display_width.h"

namespace distline {
namespace {

// ---- In columns ----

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

class ColumnLayout {
 public:
  ColumnLayout(const std::vector<LinePlace>& places, int width)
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

  ColumnBand PlaceBand(const Band& band, double scale) const {
    ColumnBand placed;
    int column = 0;
    for (std::size_t i = band.first; i <= band.last; ++i) {
      placed.marks.push_back({column, marks_[i].names, marks_[i].position});
      if (i == band.last) break;
      const int spacing = Spacing(i, scale);
      placed.gaps.push_back({column + 1, spacing - 1, GapText(Gap(i))});
      column += spacing;
    }
    return placed;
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

  const std::vector<LinePlace>& places_;
  std::vector<Mark> marks_;
  std::vector<int> least_;
  int width_;
};

// ---- To scale ----

// The typical gap: the median of the gaps that are not zero (the lower of
// the middle two for an even count), 1 when there are none.
double TypicalGap(const std::vector<LinePlace>& places) {
  std::vector<std::int64_t> gaps;
  for (std::size_t i = 0; i + 1 < places.size(); ++i) {
    const auto gap = places[i + 1].position - places[i].position;
    if (gap > 0) gaps.push_back(gap);
  }
  if (gaps.empty()) return 1;
  const auto middle = gaps.begin() + static_cast<std::ptrdiff_t>((gaps.size() - 1) / 2);
  std::nth_element(gaps.begin(), middle, gaps.end());
  return static_cast<double>(*middle);
}

double SpreadWidth(const std::vector<double>& drawn, const std::vector<double>& least,
                   double scale) {
  double total = 0;
  for (std::size_t i = 0; i < drawn.size(); ++i) total += std::max(least[i], scale * drawn[i]);
  return total;
}

// The largest units-per-metre at which the gaps, each at least its least
// spacing, fit the width (0 when the least spacings alone do not).
double ScaleToWidth(const std::vector<double>& drawn, const std::vector<double>& least,
                    double width) {
  double longest = 0;
  for (double metres : drawn) longest = std::max(longest, metres);
  if (longest <= 0 || SpreadWidth(drawn, least, 0) >= width) return 0;
  double low = 0;
  double high = width / longest;  // one gap alone would fill the width
  for (int step = 0; step < 60; ++step) {
    const double middle = (low + high) / 2;
    (SpreadWidth(drawn, least, middle) <= width ? low : high) = middle;
  }
  return low;
}

}  // namespace

MapStack ReadStack(std::string_view names) {
  MapStack stack;
  bool inGroup = false;
  bool groupHasLabel = false;
  while (!names.empty()) {
    const auto slash = std::min(names.find('/'), names.size());
    std::string_view name = names.substr(0, slash);
    names.remove_prefix(std::min(slash + 1, names.size()));
    if (name.starts_with('[')) {
      name.remove_prefix(1);
      inGroup = true;
      groupHasLabel = false;
    }
    const bool closes = name.ends_with(']');
    if (closes) name.remove_suffix(1);
    if (!name.empty()) {
      int group = -1;
      if (inGroup) {
        const std::size_t index = stack.labels.size();
        if (!groupHasLabel) stack.groups.push_back({index, index});
        groupHasLabel = true;
        stack.groups.back().last = index;
        group = static_cast<int>(stack.groups.size()) - 1;
      }
      stack.labels.push_back({std::string(name), group});
    }
    if (closes) inGroup = false;
  }
  return stack;
}

std::string GapText(std::int64_t metres) { return std::to_string(metres) + "m"; }

std::vector<ColumnBand> LayOutInColumns(const std::vector<LinePlace>& places, int width) {
  if (places.empty()) return {};
  const ColumnLayout layout(places, width);
  const auto bands = layout.SplitIntoBands();
  const double scale = layout.FittingScale(bands);
  std::vector<ColumnBand> placed;
  for (const auto& band : bands) placed.push_back(layout.PlaceBand(band, scale));
  return placed;
}

ScaledMap LayOutToScale(const std::vector<LinePlace>& places,
                        const std::vector<double>& leastSpacing, double width) {
  ScaledMap map{{}, {}, 0};
  if (places.empty()) return map;
  const double cap = kCompressAbove * TypicalGap(places);
  std::vector<double> drawn;
  std::vector<double> least;
  for (std::size_t i = 0; i + 1 < places.size(); ++i) {
    const auto metres = static_cast<double>(places[i + 1].position - places[i].position);
    drawn.push_back(std::min(metres, cap));
    least.push_back(i < leastSpacing.size() ? std::max(0.0, leastSpacing[i]) : 0.0);
  }
  const double scale = ScaleToWidth(drawn, least, width);
  double x = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    map.places.push_back({places[i].position, x, ReadStack(places[i].names)});
    if (i + 1 == places.size()) break;
    const double next = x + std::max(least[i], scale * drawn[i]);
    const auto metres = places[i + 1].position - places[i].position;
    map.gaps.push_back({metres, x, next, static_cast<double>(metres) > cap});
    x = next;
  }
  map.width = x;
  return map;
}

}  // namespace distline
