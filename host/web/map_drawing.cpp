/*
 * Turns a map text into shapes, either across the page or down it. Each Draw function reads the
 * places, works out the least room each gap needs for its text, and passes that to LayOutToScale.
 * That call returns each place's offset along the ruler and marks the gaps drawn shorter than
 * scale. The function then sets the strokes and texts around that ruler, shifted by margins. All
 * widths come from TextWidth, which is display columns times a fixed column width. MarkActing
 * works on a finished drawing, so it must run after DrawAcross or DrawDown.
 */
#include "host/web/map_drawing.h"

#include <algorithm>

#include "host/core/display_width.h"
#include "host/core/line_text_reader.h"
#include "host/core/map_layout.h"

namespace distline::web {
namespace {

constexpr double kMapWidth = 880;   // the ruler's length across, when labels leave room
constexpr double kMapLength = 420;  // and down
// The least room left of the first tick and right of the last when drawn across.
constexpr double kMargin = 60;
constexpr double kTop = 16;
// One line of labels; labels stack upward across and downward down the page.
constexpr double kRowHeight = 22;
constexpr double kColumnWidth = 8;  // of one terminal column at the font size
constexpr double kBracketRoom = 8;  // on either side of a melee group
constexpr double kTick = 7;         // half a tick's length

using Anchor = DrawnText::Anchor;
using Role = DrawnText::Role;

// Half the room a place takes either side of its tick, across.
double HalfRoom(const LinePlace& place) {
  // The position number needs room too, so the widest starts with it. A grouped label adds bracket
  // room on both sides. For position 5 (8 wide) with grouped labels "Bob" (24+16) and "Carol"
  // (40+16), the widest is 56 and the half is 28.
  double widest = TextWidth(std::to_string(place.position));
  const MapStack stack = ReadStack(place.names);
  for (const auto& label : stack.labels) {
    widest = std::max(widest, TextWidth(label.label) + (label.group >= 0 ? 2 * kBracketRoom : 0));
  }
  return widest / 2;
}

double WidestLabel(const MapStack& stack, std::size_t first, std::size_t last) {
  double widest = 0;
  // The row range is inclusive and stops at the last label, so DrawDown may pass labels.size() as
  // `last` without going past the end.
  for (std::size_t row = first; row <= last && row < stack.labels.size(); ++row) {
    widest = std::max(widest, TextWidth(stack.labels[row].label));
  }
  return widest;
}

// A bracket either side of a box of labels: [ and ].
DrawnStroke Brackets(double left, double right, double top, double bottom) {
  // Each side runs from a 4-unit foot at the top, along the side, to a foot at the bottom, with
  // the feet pointing inward.
  return {DrawnStroke::Kind::Mark,
          {{{left + 4, top}, {left, top}, {left, bottom}, {left + 4, bottom}},
           {{right - 4, top}, {right, top}, {right, bottom}, {right - 4, bottom}}}};
}

DrawnStroke Ruler(Point from, Point to, bool dashed = false) {
  return {DrawnStroke::Kind::Ruler, {{from, to}}, dashed};
}

// Two slanted strokes across a compressed gap at `middle`; `down` when
// the ruler runs down the page.
DrawnStroke Break(Point middle, bool down) {
  // Maps (along the ruler, across it) to page coordinates. Across the page, `across` is negated
  // because y grows downward. The two slashes are parallel, each 6 along and 14 across.
  const auto at = [&](double along, double across) {
    return down ? Point{middle.x + across, middle.y + along} : Point{middle.x + along, middle.y - across};
  };
  return {DrawnStroke::Kind::Mark,
          {{at(-7, -7), at(-1, 7)}, {at(1, -7), at(7, 7)}}};
}

std::string GapLabel(const ScaledGap& gap) {
  return (gap.compressed ? "\u2248" : "") + GapText(gap.metres);
}

}  // namespace

double TextWidth(std::string_view utf8) { return DisplayWidth(utf8) * kColumnWidth; }

MapDrawing DrawAcross(std::string_view line, std::string_view emptyNote) {
  const auto places = ReadLinePlaces(line);
  std::vector<double> least;
  // A gap needs the half rooms of both its places plus 12, and at least its own distance text plus
  // 24. Half rooms 28 and 4 with a 16-wide distance give max(44, 40) = 44.
  for (std::size_t i = 0; i + 1 < places.size(); ++i) {
    const auto gapText = GapText(places[i + 1].position - places[i].position);
    least.push_back(std::max(HalfRoom(places[i]) + HalfRoom(places[i + 1]) + 12,
                             TextWidth(gapText) + 24));
  }
  const ScaledMap map = LayOutToScale(places, least, kMapWidth);
  // Starting from 1 gives an empty map a row. Two rows put the ruler at 16 + 44 + 14 = 74.
  std::size_t rows = 1;
  for (const auto& place : map.places) rows = std::max(rows, place.stack.labels.size());
  const double rulerY = kTop + static_cast<double>(rows) * kRowHeight + 14;
  // The first and last places' labels stand half outside the ruler.
  const double left = places.empty() ? kMargin : std::max(kMargin, HalfRoom(places.front()) + 12);
  const double right = places.empty() ? kMargin : std::max(kMargin, HalfRoom(places.back()) + 12);
  // The 46 below the ruler holds the gap texts at +18 and the positions at +38.
  MapDrawing drawing{map.width + left + right, rulerY + 46, {}, {}};
  if (map.places.empty()) {
    drawing.texts.push_back({{drawing.width / 2, rulerY}, std::string(emptyNote), Anchor::Middle,
                             Role::Note});
  }
  // Layout offsets start at 0, so each is shifted by the left margin. A compressed gap gets a
  // dashed ruler, a break mark and a text flagged compressed.
  for (const auto& gap : map.gaps) {
    const double x1 = gap.x1 + left;
    const double x2 = gap.x2 + left;
    drawing.strokes.push_back(Ruler({x1, rulerY}, {x2, rulerY}, gap.compressed));
    if (gap.compressed) drawing.strokes.push_back(Break({(x1 + x2) / 2, rulerY}, false));
    drawing.texts.push_back({{(x1 + x2) / 2, rulerY + 18}, GapLabel(gap), Anchor::Middle,
                             Role::Gap, gap.compressed});
  }
  for (const auto& place : map.places) {
    const double x = place.x + left;
    drawing.strokes.push_back(Ruler({x, rulerY - kTick}, {x, rulerY + kTick}));
    const auto& labels = place.stack.labels;
    // The last row ends 14 above the ruler and earlier rows stack upward. With 2 labels and the
    // ruler at 74, row 0 starts at 16 and row 1 at 38, and baselines are 16 lower.
    const auto rowTop = [&](std::size_t row) {
      return rulerY - 14 - static_cast<double>(labels.size() - row) * kRowHeight;
    };
    for (std::size_t row = 0; row < labels.size(); ++row) {
      drawing.texts.push_back({{x, rowTop(row) + kRowHeight - 6}, labels[row].label,
                               Anchor::Middle, Role::Label});
    }
    for (const auto& group : place.stack.groups) {
      // rowTop(last + 1) is valid even for the bottom row: it equals rulerY - 14, the bottom of
      // the stack.
      const double half = WidestLabel(place.stack, group.first, group.last) / 2 + kBracketRoom / 2;
      drawing.strokes.push_back(
          Brackets(x - half, x + half, rowTop(group.first) + 2, rowTop(group.last + 1) - 1));
    }
    drawing.texts.push_back({{x, rulerY + 38}, std::to_string(place.position), Anchor::Middle,
                             Role::Position});
  }
  return drawing;
}

MapDrawing DrawDown(std::string_view line, std::string_view emptyNote) {
  const auto places = ReadLinePlaces(line);
  // Down the page a place takes a row per label; a gap leaves room for
  // its distance between the positions on the left.
  std::vector<double> least;
  double leftColumn = 0;
  double rightColumn = 0;
  // leftColumn must hold the widest position and the widest gap text; rightColumn must hold the
  // widest stack plus brackets. The break skips the last place, which has no gap after it, so
  // `least` ends up one shorter than `places`.
  for (std::size_t i = 0; i < places.size(); ++i) {
    const MapStack stack = ReadStack(places[i].names);
    leftColumn = std::max(leftColumn, TextWidth(std::to_string(places[i].position)));
    rightColumn = std::max(rightColumn, WidestLabel(stack, 0, stack.labels.size()) +
                                            (stack.groups.empty() ? 0 : 2 * kBracketRoom));
    if (i + 1 == places.size()) break;
    leftColumn = std::max(leftColumn,
                          TextWidth(GapText(places[i + 1].position - places[i].position)) + 16);
    // A gap must leave room for the rows of the place above it, and at least 55. A place with 3
    // labels needs 3 × 22 + 8 = 74.
    least.push_back(std::max(static_cast<double>(stack.labels.size()) * kRowHeight + 8,
                             2.5 * kRowHeight));
  }
  const ScaledMap map = LayOutToScale(places, least, kMapLength);
  // The left column is at least 40 wide, and the ruler sits 24 beyond it.
  const double rulerX = std::max(leftColumn, 40.0) + 24;
  const double top = kTop + 8;
  double bottom = top;
  // Down the page, a layout offset `x` is a vertical distance. The last place's rows hang below
  // its tick, so they are added.
  if (!map.places.empty()) {
    bottom += map.places.back().x +
              static_cast<double>(map.places.back().stack.labels.size()) * kRowHeight;
  }
  // Labels start 16 right of the ruler, plus room for a bracket's left side.
  const double labelX = rulerX + 16 + kBracketRoom;
  MapDrawing drawing{std::max(labelX + rightColumn + 16, 200.0), bottom + 8, {}, {}};
  // An empty map ignores the computed height and gets a fixed 60 units, with its note at y 34.
  if (map.places.empty()) {
    drawing.height = 60;
    drawing.texts.push_back({{drawing.width / 2, 34}, std::string(emptyNote), Anchor::Middle,
                             Role::Note});
  }
  for (const auto& gap : map.gaps) {
    const double y1 = gap.x1 + top;
    const double y2 = gap.x2 + top;
    drawing.strokes.push_back(Ruler({rulerX, y1}, {rulerX, y2}, gap.compressed));
    if (gap.compressed) drawing.strokes.push_back(Break({rulerX, (y1 + y2) / 2}, true));
    // The text is right-aligned 12 left of the ruler. The +5 lowers the baseline so that the text
    // centres on the gap's middle.
    drawing.texts.push_back({{rulerX - 12, (y1 + y2) / 2 + 5}, GapLabel(gap), Anchor::End,
                             Role::Gap, gap.compressed});
  }
  for (const auto& place : map.places) {
    const double y = place.x + top;
    drawing.strokes.push_back(Ruler({rulerX - kTick, y}, {rulerX + kTick, y}));
    drawing.texts.push_back({{rulerX - 12, y + 5}, std::to_string(place.position), Anchor::End,
                             Role::Position});
    const auto& labels = place.stack.labels;
    // Row 0 sits level with the tick and each later row lies 22 lower.
    const auto rowMiddle = [&](std::size_t row) {
      return y + static_cast<double>(row) * kRowHeight;
    };
    for (std::size_t row = 0; row < labels.size(); ++row) {
      drawing.texts.push_back({{labelX, rowMiddle(row) + 5}, labels[row].label, Anchor::Start,
                               Role::Label});
    }
    for (const auto& group : place.stack.groups) {
      const double widest = WidestLabel(place.stack, group.first, group.last);
      // The bracket reaches from half a row above the first grouped label to half a row below the
      // last, inset by 2 at each end.
      drawing.strokes.push_back(Brackets(labelX - kBracketRoom / 2 - 2,
                                         labelX + widest + kBracketRoom / 2 + 2,
                                         rowMiddle(group.first) - kRowHeight / 2 + 2,
                                         rowMiddle(group.last) + kRowHeight / 2 - 2));
    }
  }
  return drawing;
}

// An empty `acting` returns at once, so an empty label is never marked. Every label whose text
// equals `acting` exactly is marked, duplicates included; positions and gap texts are never
// marked.
void MarkActing(MapDrawing& drawing, std::string_view acting) {
  if (acting.empty()) return;
  for (DrawnText& text : drawing.texts) {
    if (text.role != DrawnText::Role::Label || text.text != acting) continue;
    text.acting = true;
    const double width = TextWidth(text.text);
    double left = text.at.x;
    // The anchor is turned into the text's left edge: a Middle text 40 wide at x 100 starts at 80.
    if (text.anchor == DrawnText::Anchor::Middle) left -= width / 2;
    if (text.anchor == DrawnText::Anchor::End) left -= width;
    const double y = text.at.y + 3;
    drawing.strokes.push_back({DrawnStroke::Kind::Mark, {{{left, y}, {left + width, y}}}});
  }
}

}  // namespace distline::web
