/*
 * Turns the across drawing into a PNG. MapPng draws with DrawAcross and marks the acting label. It
 * then paints the strokes onto a white RGB Canvas as smoothed segments and sets the texts with the
 * one shared FreeType face, holding that face's mutex. Finally it encodes the canvas with libpng's
 * simplified writer. Text is anchored by widths measured from the font's glyphs, while the layout
 * used TextWidth. Without a usable font the picture keeps its strokes but has no text, and
 * FontProblem says why.
 */
#include "host/web/map_png.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "host/core/utf8.h"
#include "host/web/map_drawing.h"
#include "host/web/page_language.h"

namespace distline::web {
namespace {

// Where Debian puts fonts that have both Japanese and Latin letters.
constexpr std::array kFontFiles = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};
// A picture never grows beyond this many pixels either way (a map text
// is short, so only a bug would reach it).
constexpr double kLargestSide = 8000;

struct Colour {
  std::uint8_t red, green, blue;
};
// Ink is used for labels, gaps and notes; grey for positions; kRuler for the ruler; kMark for
// brackets, breaks and the acting label.
constexpr Colour kInk{0x11, 0x11, 0x11};
constexpr Colour kGrey{0x55, 0x55, 0x55};
constexpr Colour kRuler{0x33, 0x33, 0x33};
constexpr Colour kMark{0xaa, 0x33, 0x33};

class Canvas {
 public:
  // Three bytes a pixel, all 0xff, so the canvas starts white.
  Canvas(int width, int height)
      : width_(width), height_(height),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0xff) {}

  // Blends `colour` into the pixel at `coverage` (0 to 1).
  void Blend(int x, int y, Colour colour, double coverage) {
    // Pixels off the canvas or with no coverage are ignored, so callers may draw past the edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    coverage = std::min(coverage, 1.0);
    std::uint8_t* pixel =
        &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                  static_cast<std::size_t>(x)) * 3];
    const auto mix = [&](std::uint8_t& channel, std::uint8_t ink) {
      // A linear mix: a white channel (255) with ink 0x11 (17) at coverage 0.5 gives 255 + (17 -
      // 255) × 0.5 = 136.
      channel = static_cast<std::uint8_t>(std::lround(channel + (ink - channel) * coverage));
    };
    mix(pixel[0], colour.red);
    mix(pixel[1], colour.green);
    mix(pixel[2], colour.blue);
  }

  // A straight line `thickness` wide, its edges smoothed.
  void Segment(Point from, Point to, double thickness, Colour colour) {
    const double half = thickness / 2;
    // The box around the segment is widened by half the thickness plus one pixel, so the smoothed
    // edge fits inside it.
    const int left = static_cast<int>(std::floor(std::min(from.x, to.x) - half - 1));
    const int right = static_cast<int>(std::ceil(std::max(from.x, to.x) + half + 1));
    const int top = static_cast<int>(std::floor(std::min(from.y, to.y) - half - 1));
    const int bottom = static_cast<int>(std::ceil(std::max(from.y, to.y) + half + 1));
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length2 = dx * dx + dy * dy;
    for (int y = std::max(top, 0); y <= std::min(bottom, height_ - 1); ++y) {
      for (int x = std::max(left, 0); x <= std::min(right, width_ - 1); ++x) {
        const double px = x + 0.5 - from.x;
        const double py = y + 0.5 - from.y;
        // The pixel centre is projected onto the segment and clamped to its ends, giving round
        // caps. A zero-length segment draws a dot.
        const double along = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0;
        const double distance = std::hypot(px - along * dx, py - along * dy);
        // Coverage fades over one pixel. For thickness 2: distance 0.5 gives full ink, 1.0 gives
        // half, and 1.5 or more gives none.
        Blend(x, y, colour, half + 0.5 - distance);
      }
    }
  }

  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;  // RGB, row by row
};

// The one font face, opened on first use; FreeType faces are not shared
// between threads, so it is used under its lock.
class Font {
 public:
  static Font& Shared() {
    // A function-local static is built once, on the first call, even when threads race to make it.
    static Font font;
    return font;
  }
  std::mutex lock;

  bool Ready() const { return face_ != nullptr; }
  const std::optional<std::string>& Problem() const { return problem_; }

  double Advance(char32_t character) {
    // The advance is in 26.6 fixed point, hence the division by 64. A character whose glyph fails
    // to load counts as zero width.
    if (FT_Load_Char(face_, character, FT_LOAD_DEFAULT) != 0) return 0;
    return static_cast<double>(face_->glyph->advance.x) / 64.0;
  }

  double Width(std::string_view utf8) {
    double width = 0;
    for (std::string_view rest = utf8; !rest.empty();) {
      const Utf8Character next = NextCharacter(rest);
      width += Advance(next.codePoint);
      rest.remove_prefix(next.length);
    }
    return width;
  }

  // Sets `utf8` with its baseline starting at (x, y).
  void Write(Canvas& canvas, double x, double y, std::string_view utf8, Colour colour) {
    for (std::string_view rest = utf8; !rest.empty();) {
      const Utf8Character next = NextCharacter(rest);
      rest.remove_prefix(next.length);
      if (FT_Load_Char(face_, next.codePoint, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot glyph = face_->glyph;
      const FT_Bitmap& bitmap = glyph->bitmap;
      // bitmap_left and bitmap_top are offsets from the pen on the baseline. bitmap_top counts
      // upward, so it is subtracted from y, which grows downward.
      const int left = static_cast<int>(std::lround(x)) + glyph->bitmap_left;
      const int top = static_cast<int>(std::lround(y)) - glyph->bitmap_top;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
          // pitch is the bitmap's byte length per row, and each value is coverage from 0 to 255.
          const std::uint8_t value =
              bitmap.buffer[static_cast<std::ptrdiff_t>(row) * bitmap.pitch + column];
          canvas.Blend(left + static_cast<int>(column), top + static_cast<int>(row), colour,
                       value / 255.0);
        }
      }
      x += static_cast<double>(glyph->advance.x) / 64.0;
    }
  }

 private:
  Font() {
    if (FT_Init_FreeType(&library_) != 0) {
      problem_ = "FreeType does not start";
      return;
    }
    // The first file that opens wins. face_ is reset after each failure, so a failed attempt
    // leaves no face behind.
    for (const char* file : kFontFiles) {
      if (FT_New_Face(library_, file, 0, &face_) == 0) break;
      face_ = nullptr;
    }
    if (face_ == nullptr) {
      problem_ = std::string("no font for the map's labels: install fonts-ipafont-gothic (") +
                 kFontFiles[0] + ")";
      return;
    }
    // A width of 0 asks FreeType to use the same size as the height.
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(kFontSize));
  }
  ~Font() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::optional<std::string> problem_;
};

void DrawStroke(Canvas& canvas, const DrawnStroke& stroke) {
  const bool ruler = stroke.kind == DrawnStroke::Kind::Ruler;
  const Colour colour = ruler ? kRuler : kMark;
  const double thickness = ruler ? 2 : 1.5;
  for (const auto& part : stroke.parts) {
    for (std::size_t i = 0; i + 1 < part.size(); ++i) {
      const Point from = part[i];
      const Point to = part[i + 1];
      if (!stroke.dashed) {
        canvas.Segment(from, to, thickness, colour);
        continue;
      }
      // 6 drawn, 4 left out, as the SVG's dash array.
      const double length = std::hypot(to.x - from.x, to.y - from.y);
      // Dashes 6 long start every 10 units and the last one is cut at the end: a length of 25
      // gives 0–6, 10–16 and 20–25. A zero length draws nothing, so `at` never divides by zero.
      for (double start = 0; start < length; start += 10) {
        const double end = std::min(start + 6, length);
        const auto at = [&](double along) {
          return Point{from.x + (to.x - from.x) * along / length,
                       from.y + (to.y - from.y) * along / length};
        };
        canvas.Segment(at(start), at(end), thickness, colour);
      }
    }
  }
}

void DrawText(Canvas& canvas, Font& font, const DrawnText& text) {
  const double width = font.Width(text.text);
  double x = text.at.x;
  if (text.anchor == DrawnText::Anchor::Middle) x -= width / 2;
  if (text.anchor == DrawnText::Anchor::End) x -= width;
  // Acting outranks role. Labels, gaps and notes otherwise get kInk.
  const Colour colour = text.acting                            ? kMark
                        : text.role == DrawnText::Role::Position ? kGrey
                                                                 : kInk;
  font.Write(canvas, x, text.at.y, text.text, colour);
}

std::string Encode(const Canvas& canvas) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(canvas.Width());
  image.height = static_cast<png_uint_32>(canvas.Height());
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call, with no buffer, asks libpng for the size; the second writes into a buffer that
  // size. A row stride of 0 means rows are packed. Either failure gives "".
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, canvas.Pixels().data(), 0, nullptr)) {
    return "";
  }
  std::string file(size, '\0');
  if (!png_image_write_to_memory(&image, file.data(), &size, 0, canvas.Pixels().data(), 0,
                                 nullptr)) {
    return "";
  }
  // `size` now holds the bytes actually written.
  file.resize(size);
  return file;
}

}  // namespace

std::string MapPng(std::string_view line, Language language, std::string_view acting) {
  MapDrawing drawing = DrawAcross(line, WordsOf(language).emptyMap);
  MarkActing(drawing, acting);
  // Each side is capped at kLargestSide and rounded up; shapes beyond the cap are dropped by
  // Blend.
  Canvas canvas(static_cast<int>(std::ceil(std::min(drawing.width, kLargestSide))),
                static_cast<int>(std::ceil(std::min(drawing.height, kLargestSide))));
  // Strokes need no font, so they are drawn before the lock is taken. The lock is held across the
  // readiness check and all the text.
  for (const auto& stroke : drawing.strokes) DrawStroke(canvas, stroke);
  Font& font = Font::Shared();
  const std::lock_guard hold(font.lock);
  if (font.Ready()) {
    for (const auto& text : drawing.texts) DrawText(canvas, font, text);
  }
  return Encode(canvas);
}

std::optional<std::string> FontProblem() {
  // The first call here or in MapPng opens the font. The problem text is copied out under the
  // lock.
  Font& font = Font::Shared();
  const std::lock_guard hold(font.lock);
  return font.Problem();
}

}  // namespace distline::web
