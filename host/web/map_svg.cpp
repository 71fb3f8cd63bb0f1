/*
 * Turns a map text into SVG markup. DrawAcross or DrawDown lays out the shapes, MarkActing flags
 * the acting label, and Svg writes the root element followed by every stroke and then every text,
 * using presentation attributes only. Each coordinate passes through Number, so the markup carries
 * at most one decimal. MapSvgFile puts the XML declaration in front of the across form.
 */
#include "host/web/map_svg.h"

#include <charconv>

#include "host/web/escape.h"
#include "host/web/map_drawing.h"
#include "host/web/page_language.h"

namespace distline::web {
namespace {

constexpr const char* kFont = "IPAGothic, IPAPGothic, sans-serif";

// Formats with exactly one fixed decimal, then trims a zero decimal: 12.04 gives "12.0" and then
// "12", while 7.36 gives "7.4".
std::string Number(double value) {
  char text[32];
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1).ptr;
  std::string number(text, written);
  if (number.ends_with(".0")) number.resize(number.size() - 2);
  // A small negative such as -0.04 rounds to "-0.0", which the trim above leaves as "-0", so it is
  // set to "0" here.
  if (number == "-0") number = "0";
  return number;
}

std::string TextElement(const DrawnText& text) {
  // Indexed by the anchor enum's underlying value, so the enum's order must match start, middle,
  // end.
  static constexpr const char* kAnchors[] = {"start", "middle", "end"};
  std::string svg = "<text x=\"" + Number(text.at.x) + "\" y=\"" + Number(text.at.y) +
                    "\" text-anchor=\"" + kAnchors[static_cast<int>(text.anchor)] + "\"";
  // The role picks the class and colour: the acting label is bold red, positions are grey, and a
  // note adds nothing and keeps the root's fill #111.
  switch (text.role) {
    case DrawnText::Role::Label:
      svg += text.acting ? " class=\"label acting\" font-weight=\"bold\" fill=\"#a33\""
                         : " class=\"label\"";
      break;
    case DrawnText::Role::Gap:
      svg += text.compressed ? " class=\"gap compressed\" data-compressed=\"1\"" : " class=\"gap\"";
      break;
    case DrawnText::Role::Position:
      svg += " class=\"position\" fill=\"#555\"";
      break;
    case DrawnText::Role::Note:
      break;
  }
  return svg + ">" + EscapeMarkup(text.text) + "</text>\n";
}

std::string StrokeElement(const DrawnStroke& stroke) {
  // A ruler becomes one straight line from the first to the last point of its first part; any
  // points between them are not drawn.
  if (stroke.kind == DrawnStroke::Kind::Ruler) {
    const Point from = stroke.parts.front().front();
    const Point to = stroke.parts.front().back();
    return "<line x1=\"" + Number(from.x) + "\" y1=\"" + Number(from.y) + "\" x2=\"" +
           Number(to.x) + "\" y2=\"" + Number(to.y) + "\" stroke=\"#333\" stroke-width=\"2\"" +
           (stroke.dashed ? " stroke-dasharray=\"6 4\"" : "") + "/>\n";
  }
  // Any other stroke becomes one path in which each part opens a new subpath, e.g. parts
  // {(0,0),(5,0)} and {(9,2)} give "M0 0L5 0M9 2".
  std::string d;
  for (const auto& part : stroke.parts) {
    for (std::size_t i = 0; i < part.size(); ++i) {
      d += (i == 0 ? "M" : "L") + Number(part[i].x) + " " + Number(part[i].y);
    }
  }
  return "<path d=\"" + d + "\" fill=\"none\" stroke=\"#a33\" stroke-width=\"1.5\"/>\n";
}

// viewBox and width/height are both the drawing's size, so one SVG unit is one pixel. Font family
// and size are set on the root for every text to inherit, and the title appears escaped both as
// aria-label and as a title element. Strokes are written before texts so that texts paint over
// them.
std::string Svg(const MapDrawing& drawing, std::string_view title, std::string_view shape) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"map " + std::string(shape) +
                    "\" viewBox=\"0 0 " + Number(drawing.width) + " " + Number(drawing.height) +
                    "\" width=\"" + Number(drawing.width) + "\" height=\"" +
                    Number(drawing.height) + "\" font-family=\"" + kFont + "\" font-size=\"" +
                    Number(kFontSize) + "\" fill=\"#111\" role=\"img\" aria-label=\"" +
                    EscapeMarkup(title) + "\">\n<title>" + EscapeMarkup(title) + "</title>\n";
  for (const auto& stroke : drawing.strokes) svg += StrokeElement(stroke);
  for (const auto& text : drawing.texts) svg += TextElement(text);
  return svg + "</svg>";
}

}  // namespace

std::string MapSvg(std::string_view line, std::string_view title, Language language,
                   std::string_view acting) {
  // The language's emptyMap words are passed so that an empty line draws its note in that
  // language.
  MapDrawing drawing = DrawAcross(line, WordsOf(language).emptyMap);
  MarkActing(drawing, acting);
  return Svg(drawing, title, "across");
}

std::string MapSvgTall(std::string_view line, std::string_view title, Language language,
                       std::string_view acting) {
  MapDrawing drawing = DrawDown(line, WordsOf(language).emptyMap);
  MarkActing(drawing, acting);
  return Svg(drawing, title, "down");
}

std::string MapSvgFile(std::string_view line, std::string_view title, Language language,
                       std::string_view acting) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + MapSvg(line, title, language, acting) +
         "\n";
}

}  // namespace distline::web
