#include "host/core/map_lines.h"

#include <algorithm>
#include <optional>

#include "host/core/display_width.h"
#include "host/core/text_catalogue.h"
#include "host/core/text_catalogue_turns.h"

namespace distline {
namespace {

void PadTo(std::string& row, int current, int column) {
  if (current < column) row.append(static_cast<std::size_t>(column - current), ' ');
}

// Dashes with the gap written in their middle, `columns` wide.
std::string RulerSegment(const std::string& gap, int columns) {
  const int dashes = std::max(0, columns - static_cast<int>(gap.size()));
  const int left = dashes / 2;
  return std::string(static_cast<std::size_t>(left), '-') + gap +
         std::string(static_cast<std::size_t>(dashes - left), '-');
}

std::string TrimRight(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// The names of a place with every label cut to `columns`, its melee
// groups kept in their brackets: "[Bobby/Annie]" at 3 is "[Bo~/An~]".
std::string ShortenNames(std::string_view names, int columns) {
  const MapStack stack = ReadStack(names);
  std::string shortened;
  for (std::size_t i = 0; i < stack.labels.size(); ++i) {
    const MapLabel& label = stack.labels[i];
    const MapGroup* group =
        label.group >= 0 ? &stack.groups[static_cast<std::size_t>(label.group)] : nullptr;
    if (i > 0) shortened += '/';
    if (group != nullptr && group->first == i) shortened += '[';
    shortened += FitToWidth(label.label, columns);
    if (group != nullptr && group->last == i) shortened += ']';
  }
  return shortened;
}

int WidestLabel(const std::vector<LinePlace>& places) {
  int widest = kShortestLabel;
  for (const auto& place : places) {
    for (const auto& label : ReadStack(place.names).labels) {
      widest = std::max(widest, DisplayWidth(label.label));
    }
  }
  return widest;
}

class Fitter {
 public:
  Fitter(std::vector<LinePlace> places, const PictureRoom& room)
      : places_(std::move(places)),
        room_(room),
        // Every column takes a byte at least: the ruler's take one each.
        columns_(static_cast<int>(
            std::min(static_cast<std::size_t>(std::max(room.columns, 0)), room.bytes))),
        widestLabel_(WidestLabel(places_)) {}

  MapPicture Fit() const {
    MapPicture picture;
    picture.places = places_.size();
    if (places_.empty()) return picture;
    // The most places that fit with the shortest labels, then the longest
    // labels at which that many still fit: fewer places and shorter labels
    // only shrink the rows, so each is found by halving. A picture cut
    // short gives a few columns to its cut mark, so the whole line is
    // tried on its own first.
    const std::size_t all = places_.size();
    const std::size_t shown =
        Draw(all, kShortestLabel) ? all : LastTrue(1, all - 1, [&](std::size_t count) {
          return Draw(count, kShortestLabel).has_value();
        });
    if (shown == 0) return picture;
    const int labelColumns = static_cast<int>(LastTrue(
        kShortestLabel, static_cast<std::size_t>(widestLabel_),
        [&](std::size_t columns) { return Draw(shown, static_cast<int>(columns)).has_value(); }));
    picture.rows = *Draw(shown, labelColumns);
    picture.shown = shown;
    return picture;
  }

 private:
  // The largest n in [low, high] for which `holds` is true, given that it
  // holds up to some n and not beyond; low - 1 when it never holds.
  template <typename Holds>
  static std::size_t LastTrue(std::size_t low, std::size_t high, Holds holds) {
    std::size_t found = low - 1;
    while (low <= high) {
      const std::size_t middle = low + (high - low) / 2;
      if (holds(middle)) {
        found = middle;
        low = middle + 1;
      } else {
        high = middle - 1;
      }
    }
    return found;
  }

  // The rows of the first `count` places with labels of at most
  // `labelColumns`, when they fit the room as one band.
  std::optional<std::vector<std::string>> Draw(std::size_t count, int labelColumns) const {
    const bool cut = count < places_.size();
    std::vector<LinePlace> shown(places_.begin(),
                                 places_.begin() + static_cast<std::ptrdiff_t>(count));
    if (labelColumns < widestLabel_) {
      for (auto& place : shown) place.names = ShortenNames(place.names, labelColumns);
    }
    // The layout spreads the places over all the columns it is given; a
    // row of wide characters takes more bytes than columns, so the picture
    // is drawn narrower by what it took too many, until its rows fit.
    int columns = columns_ - (cut ? static_cast<int>(kCutMark.size()) : 0);
    for (int attempt = 0; attempt < kNarrowingAttempts && columns > 0; ++attempt) {
      const auto bands = LayOutInColumns(shown, columns);
      if (bands.size() != 1) return std::nullopt;
      auto rows = DrawBandRows(bands.front());
      if (cut) rows[1] += kCutMark;
      if (std::ranges::any_of(rows, [&](const auto& row) { return DisplayWidth(row) > columns_; })) {
        return std::nullopt;
      }
      std::size_t mostBytes = 0;
      for (const auto& row : rows) mostBytes = std::max(mostBytes, Bytes(row));
      if (mostBytes <= room_.bytes) return rows;
      columns -= static_cast<int>(
          std::min(mostBytes - room_.bytes, static_cast<std::size_t>(columns_)));
    }
    return std::nullopt;
  }

  static constexpr int kNarrowingAttempts = 8;

  std::size_t Bytes(std::string_view row) const {
    return room_.encodedSize ? room_.encodedSize(row) : row.size();
  }

  std::vector<LinePlace> places_;
  const PictureRoom& room_;
  int columns_;
  int widestLabel_;
};

}  // namespace

std::vector<std::string> DrawBandRows(const ColumnBand& band) {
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
  return {TrimRight(std::move(names)), TrimRight(std::move(ruler)),
          TrimRight(std::move(positions))};
}

MapPicture DrawMapLines(std::string_view lineText, const PictureRoom& room) {
  return Fitter(ReadLinePlaces(lineText), room).Fit();
}

std::vector<std::string> MapAnswerLines(std::string_view map, const PictureRoom& room,
                                        const TriggerTable& triggers, Language language,
                                        std::string_view order) {
  MapPicture picture = DrawMapLines(map, room);
  if (!picture.rows.empty()) {
    if (!order.empty()) picture.rows.push_back(MapOrderLine(order, language));
    return std::move(picture.rows);
  }
  if (picture.places > 0) return {std::string(map)};
  return {NoMapYetText(SetWordFor(triggers, language), language)};
}

}  // namespace distline
