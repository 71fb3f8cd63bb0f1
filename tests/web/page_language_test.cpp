// The page in the channel's language, the map drawn down for a phone, the
// PNG of the map, and what each address asks for.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "host/web/map_drawing.h"
#include "host/web/map_png.h"
#include "host/web/map_svg.h"
#include "host/web/page_language.h"
#include "host/web/pages.h"
#include "host/web/routes.h"

namespace distline::web {
namespace {

// A header without ja or en, an empty one or a malformed one gives English. q values decide, not
// order: "en;q=0.2, JA;q=0.7" is Japanese, and ja;q=0 counts as refused.
TEST(PageLanguage, FollowsTheReadersBrowser) {
  const struct {
    const char* header;
    Language language;
  } rows[] = {
      {"", Language::English},
      {"ja", Language::Japanese},
      {"ja-JP,ja;q=0.9,en;q=0.8", Language::Japanese},
      {"en-US,en;q=0.9,ja;q=0.8", Language::English},
      {"fr-FR, ja;q=0.5, en;q=0.4", Language::Japanese},
      {"fr, de;q=0.5", Language::English},
      {"en;q=0.2, JA;q=0.7", Language::Japanese},
      {"ja;q=0, en;q=0.1", Language::English},
      {";;,,q=", Language::English},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.header);
    EXPECT_EQ(PreferredLanguage(row.header), row.language);
  }
}

// Paths are percent-decoded. Under /channel/, a .png, .svg or .json ending picks the kind and is
// stripped from the name, while under /events/ it stays part of the name. A bad escape or an empty
// name gives Unknown.
TEST(Routes, ReadWhatEachAddressAsksFor) {
  const struct {
    const char* path;
    Route::Kind kind;
    const char* channel;
  } rows[] = {
      {"/", Route::Kind::Index, ""},
      {"/style.css", Route::Kind::Style, ""},
      {"/channel/%23battle", Route::Kind::Page, "#battle"},
      {"/channel/%23battle.png", Route::Kind::Png, "#battle"},
      {"/channel/%23battle.svg", Route::Kind::Svg, "#battle"},
      {"/channel/%23battle.json", Route::Kind::Json, "#battle"},
      {"/events/%23battle", Route::Kind::Events, "#battle"},
      {"/events/%23battle.png", Route::Kind::Events, "#battle.png"},
      {"/channel/%23%E7%B7%B4", Route::Kind::Page, "#練"},
      {"/channel/%2", Route::Kind::Unknown, ""},
      {"/channel/%zz", Route::Kind::Unknown, ""},
      {"/channel/", Route::Kind::Unknown, ""},
      {"/channel/.png", Route::Kind::Unknown, ""},
      {"/other", Route::Kind::Unknown, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    const Route route = ReadRoute(row.path);
    EXPECT_EQ(route.kind, row.kind);
    EXPECT_EQ(route.channel, row.channel);
  }
}

// The text a reader sees: the page without its tags.
std::string Visible(const std::string& page) {
  // Tags become spaces, so English inside attributes or tag names is not counted.
  return std::regex_replace(page, std::regex("<[^>]*>"), " ");
}

// The second history entry ends at the current line, giving the page a history of two changes.
TableSnapshot Battle() {
  TableSnapshot channel;
  channel.name = "#battle";
  channel.line = "ゴブリン-5m-[アン/ボブ]-10m-Carol";
  channel.changedBy = "alice";
  channel.history.push_back({{}, "alice", "", "ゴブリン-5m-アン"});
  channel.history.push_back({{}, "alice", "#右,10m,Carol", channel.line});
  return channel;
}

TEST(PageLanguage, JapanesePagesSayNothingInEnglish) {
  const TableSnapshot channel = Battle();
  const std::vector<const TableSnapshot*> list{&channel};
  const struct {
    const char* name;
    std::string page;
  } pages[] = {
      {"index", IndexPage(list, Language::Japanese)},
      {"empty index", IndexPage({}, Language::Japanese)},
      {"channel", ChannelPage(channel, Language::Japanese)},
      {"not found", NotFoundPage(Language::Japanese)},
      {"empty map", MapSvg("", "t", Language::Japanese)},
  };
  // Visible text and the raw page are both checked, the raw one so that the SVG title cannot slip
  // through.
  for (const auto& [name, page] : pages) {
    SCOPED_TRACE(name);
    const std::string visible = Visible(page);
    for (const char* english :
         {"last change", "when", "who", "what", "set the topic", "Battle maps", "all maps",
          "No channel", "Not found", "as of loading", "map of", "map is empty"}) {
      EXPECT_EQ(visible.find(english), std::string::npos) << english;
    }
    EXPECT_EQ(page.find("lang=\"en\""), std::string::npos);
    EXPECT_EQ(page.find("map of"), std::string::npos) << "in the map's title";
  }
  // pages[2] is the channel page.
  EXPECT_NE(pages[2].page.find("<html lang=\"ja\">"), std::string::npos);
  EXPECT_NE(pages[2].page.find("トピックを直接設定"), std::string::npos);
  EXPECT_NE(pages[2].page.find("data-reconnecting=\"再接続中\""), std::string::npos);
  EXPECT_NE(pages[2].page.find("#battle のマップ"), std::string::npos);
}

// Down the page the labels keep their size: a phone's 400 px hold the
// map at full scale, in line order from top to bottom.
TEST(MapSvgTall, FitsAPhoneAtFullSize) {
  for (const char* line : {"A-1m-B-1m-C", "ゴブリン-3m-[太郎/花子]-2147483647m-ドラゴン",
                           "ゴブリン1-1m-ゴブリン2-1m-ゴブリン3-1m-ゴブリン4-1m-ゴブリン5-1m-"
                           "ゴブリン6-1m-ゴブリン7-1m-ゴブリン8"}) {
    SCOPED_TRACE(line);
    // Each map must fit 370 wide at font size 14, with labels going down in line order at least 20
    // apart and at least three of them.
    const std::string svg = MapSvgTall(line, "t");
    const std::regex width(R"re(viewBox="0 0 ([0-9.]+) ([0-9.]+)")re");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(svg, match, width));
    EXPECT_LE(std::stod(match[1]), 370) << "wider than a phone leaves for it";
    EXPECT_NE(svg.find("font-size=\"14\""), std::string::npos);
    const std::regex label(R"re(<text x="[0-9.]+" y="([0-9.]+)"[^>]*class="label">)re");
    double last = -1;
    std::size_t labels = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), label);
         it != std::sregex_iterator(); ++it, ++labels) {
      const double y = std::stod((*it)[1]);
      EXPECT_GE(y, last + 20) << "labels closer than a row";
      last = y;
    }
    EXPECT_GE(labels, 3u);
  }
}

struct Picture {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::vector<unsigned char> pixels;  // grey
};

// The format is set after the header is read, because PNG_IMAGE_SIZE depends on it. GRAY with
// stride 0 gives width×height bytes in rows. On failure, width and height stay 0.
Picture ReadPng(const std::string& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return picture;
  image.format = PNG_FORMAT_GRAY;
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) return picture;
  picture.width = image.width;
  picture.height = image.height;
  return picture;
}

// Counts bytes below 128 in rows top up to but not including bottom, clipped to the picture's
// height.
std::size_t DarkPixels(const Picture& picture, png_uint_32 top, png_uint_32 bottom) {
  std::size_t dark = 0;
  for (png_uint_32 y = top; y < bottom && y < picture.height; ++y) {
    for (png_uint_32 x = 0; x < picture.width; ++x) {
      if (picture.pixels[y * picture.width + x] < 128) ++dark;
    }
  }
  return dark;
}

// The PNG is the SVG's picture: the same size, the ruler where the SVG
// has it, and the labels set above it.
TEST(MapPng, DrawsTheSvgsShapesAndText) {
  const std::string line = "ゴブリン-5m-[アン/ボブ]-2147483647m-Carol";
  const std::string file = MapPng(line);
  ASSERT_TRUE(file.starts_with("\x89PNG\r\n\x1a\n"));
  const Picture picture = ReadPng(file);
  const MapDrawing drawing = DrawAcross(line, "");
  EXPECT_EQ(picture.width, static_cast<png_uint_32>(std::ceil(drawing.width)));
  EXPECT_EQ(picture.height, static_cast<png_uint_32>(std::ceil(drawing.height)));
  // The ruler's row is taken from the first point of the drawing's first stroke.
  const auto rulerY = static_cast<png_uint_32>(drawing.strokes.front().parts.front().front().y);
  // The band is the two rows around the ruler, and over a third of its width must be dark.
  EXPECT_GT(DarkPixels(picture, rulerY - 1, rulerY + 1), picture.width / 3) << "no ruler";
  // The label and number checks depend on a usable font, so they are skipped when FontProblem
  // reports one. The ruler check above them still runs.
  if (const auto problem = FontProblem()) GTEST_SKIP() << *problem;
  EXPECT_GT(DarkPixels(picture, 0, rulerY - 10), 200u) << "no labels";
  EXPECT_GT(DarkPixels(picture, rulerY + 10, picture.height), 100u) << "no gaps or positions";
}

}  // namespace
}  // namespace distline::web
