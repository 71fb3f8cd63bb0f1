#include "host/web/map_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/core/display_width.h"
#include "host/core/map_layout.h"
#include "host/web/escape.h"

namespace distline::web {
namespace {

constexpr double kMapWidth = 880;  // the ruler's length when labels leave room
constexpr double kMargin = 60;
constexpr double kTop = 16;
constexpr double kRowHeight = 22;
constexpr double kColumnWidth = 8;  // of one terminal column at the font size
constexpr double kBracketRoom = 8;  // on either side of a melee group
constexpr const char* kFont = "IPAGothic, IPAPGothic, sans-serif";

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string number = text;
  if (number.ends_with(".0")) number.resize(number.size() - 2);
  return number;
}

double TextWidth(std::string_view utf8) { return DisplayWidth(utf8) * kColumnWidth; }

// Half the room a place takes either side of its tick.
double HalfRoom(const LinePlace& place) {
  double widest = TextWidth(std::to_string(place.position));
  const MapStack stack = ReadStack(place.names);
  for (const auto& label : stack.labels) {
    widest = std::max(widest, TextWidth(label.label) + (label.group >= 0 ? 2 * kBracketRoom : 0));
  }
  return widest / 2;
}

std::vector<double> LeastSpacing(const std::vector<LinePlace>& places) {
  std::vector<double> least;
  for (std::size_t i = 0; i + 1 < places.size(); ++i) {
    const auto gapText = GapText(places[i + 1].position - places[i].position);
    least.push_back(std::max(HalfRoom(places[i]) + HalfRoom(places[i + 1]) + 12,
                             TextWidth(gapText) + 24));
  }
  return least;
}

class SvgWriter {
 public:
  void Text(double x, double y, std::string_view utf8, std::string_view extra = "") {
    svg_ += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" text-anchor=\"middle\"" +
            std::string(extra) + ">" + EscapeMarkup(utf8) + "</text>\n";
  }
  void Line(double x1, double y1, double x2, double y2, std::string_view extra = "") {
    svg_ += "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2) +
            "\" y2=\"" + Number(y2) + "\" stroke=\"#333\" stroke-width=\"2\"" +
            std::string(extra) + "/>\n";
  }
  void Path(std::string_view d) {
    svg_ += "<path d=\"" + std::string(d) + "\" fill=\"none\" stroke=\"#a33\" stroke-width=\"1.5\"/>\n";
  }
  std::string& Out() { return svg_; }

 private:
  std::string svg_;
};

// A bracket either side of rows top..bottom of labels `width` wide at x.
std::string BracketPath(double x, double width, double top, double bottom) {
  const double left = x - width / 2 - kBracketRoom / 2;
  const double right = x + width / 2 + kBracketRoom / 2;
  return "M" + Number(left + 4) + " " + Number(top) + "H" + Number(left) + "V" +
         Number(bottom) + "H" + Number(left + 4) + "M" + Number(right - 4) + " " + Number(top) +
         "H" + Number(right) + "V" + Number(bottom) + "H" + Number(right - 4);
}

void DrawStack(SvgWriter& out, const ScaledPlace& place, double rulerY) {
  const auto& labels = place.stack.labels;
  const auto rowTop = [&](std::size_t row) {
    return rulerY - 14 - static_cast<double>(labels.size() - row) * kRowHeight;
  };
  for (std::size_t row = 0; row < labels.size(); ++row) {
    out.Text(place.x, rowTop(row) + kRowHeight - 6, labels[row].label, " class=\"label\"");
  }
  for (const auto& group : place.stack.groups) {
    double widest = 0;
    for (std::size_t row = group.first; row <= group.last; ++row) {
      widest = std::max(widest, TextWidth(labels[row].label));
    }
    out.Path(BracketPath(place.x, widest, rowTop(group.first) + 2, rowTop(group.last + 1) - 1));
  }
}

void DrawGap(SvgWriter& out, const ScaledGap& gap, double rulerY) {
  const double middle = (gap.x1 + gap.x2) / 2;
  if (!gap.compressed) {
    out.Line(gap.x1, rulerY, gap.x2, rulerY);
    out.Text(middle, rulerY + 18, GapText(gap.metres), " class=\"gap\"");
    return;
  }
  // Dashed, and broken in the middle by two slanted strokes.
  out.Line(gap.x1, rulerY, gap.x2, rulerY, " stroke-dasharray=\"6 4\"");
  out.Path("M" + Number(middle - 7) + " " + Number(rulerY + 7) + "L" + Number(middle - 1) + " " +
           Number(rulerY - 7) + "M" + Number(middle + 1) + " " + Number(rulerY + 7) + "L" +
           Number(middle + 7) + " " + Number(rulerY - 7));
  out.Text(middle, rulerY + 18, "\u2248" + GapText(gap.metres),
           " class=\"gap compressed\" data-compressed=\"1\"");
}

}  // namespace

std::string MapSvg(std::string_view line, std::string_view title) {
  const auto places = ReadLinePlaces(line);
  ScaledMap map = LayOutToScale(places, LeastSpacing(places), kMapWidth);
  std::size_t rows = 1;
  for (const auto& place : map.places) rows = std::max(rows, place.stack.labels.size());
  const double rulerY = kTop + static_cast<double>(rows) * kRowHeight + 14;
  // The first and last places' labels stand half outside the ruler.
  const double left = places.empty() ? kMargin : std::max(kMargin, HalfRoom(places.front()) + 12);
  const double right = places.empty() ? kMargin : std::max(kMargin, HalfRoom(places.back()) + 12);
  const double width = map.width + left + right;
  const double height = rulerY + 46;

  SvgWriter out;
  out.Out() = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"map\" viewBox=\"0 0 " +
              Number(width) + " " + Number(height) + "\" width=\"" + Number(width) +
              "\" height=\"" + Number(height) + "\" font-family=\"" + kFont +
              "\" font-size=\"14\" fill=\"#111\" role=\"img\" aria-label=\"" +
              EscapeMarkup(title) + "\">\n<title>" + EscapeMarkup(title) + "</title>\n";
  if (map.places.empty()) {
    out.Text(width / 2, rulerY, "(the map is empty)");
  }
  for (auto& place : map.places) place.x += left;
  for (auto gap : map.gaps) {
    gap.x1 += left;
    gap.x2 += left;
    DrawGap(out, gap, rulerY);
  }
  for (const auto& place : map.places) {
    out.Line(place.x, rulerY - 7, place.x, rulerY + 7);
    DrawStack(out, place, rulerY);
    out.Text(place.x, rulerY + 38, std::to_string(place.position),
             " class=\"position\" fill=\"#555\"");
  }
  return out.Out() + "</svg>";
}

std::string MapSvgFile(std::string_view line, std::string_view title) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + MapSvg(line, title) + "\n";
}

}  // namespace distline::web
