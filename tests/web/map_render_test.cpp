// The map as SVG and JSON for representative lines, and the escaping that
// keeps a hostile label text.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "host/web/escape.h"
#include "host/web/map_drawing.h"
#include "host/web/map_json.h"
#include "host/web/map_svg.h"
#include "host/web/pages.h"

namespace distline::web {
namespace {

// The search resumes one byte after each match, so overlapping matches count: "aaa" holds "aa"
// twice.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Each row lists text that must appear, text that must not, and how many <path> elements the SVG
// has.
TEST(MapSvg, DrawsRepresentativeMaps) {
  const struct {
    const char* name;
    const char* line;
    std::vector<std::string> shows;
    std::vector<std::string> neverShows;
    // The "longest gap compressed" row expects one path, while the ruler alone draws none.
    std::size_t brackets;  // paths of melee groups and broken gaps
  } rows[] = {
      {"melee group", "A-5m-[B/C]-2m-D",
       {">A</text>", ">B</text>", ">C</text>", ">D</text>", ">5m</text>", ">2m</text>",
        "class=\"position\" fill=\"#555\">7</text>"},
       {"data-compressed"}, 1},
      {"zero gaps beside a group", "A/B-3m-X/[T/U]/Y",
       {">A</text>", ">B</text>", ">X</text>", ">T</text>", ">U</text>", ">Y</text>", ">3m</text>"},
       {">0m</text>"}, 1},
      {"longest gap compressed", "Alpha-5m-Beta-2147483647m-Gamma",
       {">5m</text>", "data-compressed=\"1\">\u22482147483647m</text>", ">2147483652</text>"},
       {}, 1},
      {"one gap of the longest is drawn to scale", "A-2147483647m-B",
       {">2147483647m</text>"}, {"data-compressed"}, 0},
      {"Japanese labels", "ゴブリン-3m-[太郎/花子]-10m-ドラゴン",
       {">ゴブリン</text>", ">太郎</text>", ">花子</text>", ">ドラゴン</text>", ">10m</text>"},
       {}, 1},
      {"hostile labels", "<img_src=x_onerror=alert(1)>-1m-\"&'",
       {">&lt;img_src=x_onerror=alert(1)&gt;</text>", ">&quot;&amp;&#39;</text>"},
       {"<img"}, 0},
      {"control characters", "A\x02" "B-1m-C",
       {">A\xEF\xBF\xBD" "B</text>"}, {"\x02"}, 0},
      {"empty map", "", {"(the map is empty)"}, {"<line"}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Every output, even an empty map, must be a whole svg element from its opening tag to </svg>.
    const std::string svg = MapSvg(row.line, "map of #room");
    for (const auto& part : row.shows) EXPECT_NE(svg.find(part), std::string::npos) << part << "\n" << svg;
    for (const auto& part : row.neverShows) EXPECT_EQ(svg.find(part), std::string::npos) << part;
    EXPECT_EQ(Count(svg, "<path"), row.brackets) << svg;
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_TRUE(svg.ends_with("</svg>"));
  }
}

// The labels stand in line order from left to right, and the SVG stays a
// sensible width however long the gaps.
TEST(MapSvg, PlacesGoLeftToRightWithinTheWidth) {
  // These lines include two maximal gaps and long Japanese labels. In each, label x values must
  // rise strictly and the viewBox width must stay at or below 2000.
  for (const char* line : {"A-1m-B-1m-C-1m-D", "A-2147483647m-B-2147483647m-C-1m-D",
                           "ゴブリン1-1m-ゴブリン2-1m-ゴブリン3-1m-ゴブリン4-1m-ゴブリン5"}) {
    SCOPED_TRACE(line);
    const std::string svg = MapSvg(line, "t");
    // Only texts with class="label" are matched, so gap and position texts are not checked for
    // order.
    const std::regex label(R"re(<text x="([0-9.]+)"[^>]*class="label">)re");
    double last = -1;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), label);
         it != std::sregex_iterator(); ++it) {
      const double x = std::stod((*it)[1]);
      EXPECT_GT(x, last);
      last = x;
    }
    const std::regex width(R"re(viewBox="0 0 ([0-9.]+) )re");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(svg, match, width));
    EXPECT_LE(std::stod(match[1]), 2000);
  }
}

TEST(MapJson, DescribesTheMapAndItsHistory) {
  TableSnapshot channel;
  channel.name = "#部屋";
  channel.line = "A-5m-[B/C]-2147483647m-<x>";
  channel.changedBy = "al\"ice";
  channel.changedAt = std::chrono::system_clock::from_time_t(1765767600);  // 2025-12-15 03:00 UTC
  channel.history.push_back({channel.changedAt, "al\"ice", "!set,A-5m-[B/C]", "A-5m-[B/C]"});
  EXPECT_EQ(MapJson(channel),
            "{\"channel\":\"#部屋\",\"line\":\"A-5m-[B/C]-2147483647m-\\u003cx\\u003e\","
            "\"rest\":\"\",\"changedAt\":\"2025-12-15T03:00:00Z\",\"changedBy\":\"al\\\"ice\","
            "\"places\":[{\"position\":0,\"labels\":[\"A\"],\"groups\":[]},"
            "{\"position\":5,\"labels\":[\"B\",\"C\"],\"groups\":[[0,1]]},"
            "{\"position\":2147483652,\"labels\":[\"\\u003cx\\u003e\"],\"groups\":[]}],"
            "\"gaps\":[{\"metres\":5,\"compressed\":false},"
            "{\"metres\":2147483647,\"compressed\":true}],\"turn\":null,"
            "\"history\":[{\"when\":\"2025-12-15T03:00:00Z\",\"who\":\"al\\\"ice\","
            "\"what\":\"!set,A-5m-[B/C]\",\"line\":\"A-5m-[B/C]\"}]}\n");
}

// In the rest text, "R2" sets the round and ">" marks the acting label. Text after "|" is not part
// of the order.
TEST(MapJson, CarriesTheTurnOrderTheTopicShows) {
  TableSnapshot channel;
  channel.name = "#room";
  channel.line = "Orc-5m-Bob-3m-Ann";
  channel.rest = "R2 Orc >Bob Ann | notes";
  const std::string json = MapJson(channel);
  EXPECT_NE(json.find(",\"turn\":{\"round\":2,\"order\":[\"Orc\",\"Bob\",\"Ann\"],"
                      "\"acting\":\"Bob\"},"),
            std::string::npos)
      << json;
  // Text after a map that names none of its labels is the players' own.
  channel.rest = "R2 >Eve";
  EXPECT_NE(MapJson(channel).find(",\"turn\":null,"), std::string::npos);
}

// The page lists the order beside the map and marks the acting label in
// both pictures; a topic cut short leaves the same labels out.
TEST(Pages, TheTurnOrderStandsBesideTheMapItsActingLabelMarked) {
  // actingLabels is 2 whenever an order exists, once in the wide picture and once in the tall one.
  // With "R2 >Eve", no label is named, so there is no turn section and nothing is marked.
  const struct {
    const char* name;
    const char* line;
    const char* rest;
    Language language;
    std::vector<std::string> present;
    std::size_t actingLabels;  // marked labels in the two pictures together
  } rows[] = {
      {"whole", "Orc-5m-Bob-3m-Ann", "R2 Orc >Bob Ann | notes", Language::English,
       {"<h2 class=\"round\" data-round=\"2\">Round 2</h2>", "<li>Orc</li>",
        "<li class=\"acting\" aria-current=\"step\">Bob <span class=\"acts\">(acts now)",
        "<li>Ann</li>", ">Bob</text>"},
       2},
      {"cut short", "Orc-5m-Bob-3m-Ann", "R3 >Bob \u2026+2", Language::English,
       {"Round 3", "<li class=\"left-out\">\u2026+2</li>"},
       2},
      {"in Japanese", "ゴブリン-5m-太郎", "R1 >ゴブリン 太郎", Language::Japanese,
       {"第1ラウンド", "aria-label=\"手番の順\"", "ゴブリン <span class=\"acts\">(手番)"},
       2},
      {"a label in a melee group", "Orc-5m-[Bob/Ann]", "R1 Orc >Ann", Language::English,
       {"<li class=\"acting\" aria-current=\"step\">Ann"},
       2},
      {"a hostile label stays text", "A-1m-<i>", "R1 A ><i>", Language::English,
       {"<li class=\"acting\" aria-current=\"step\">&lt;i&gt; "},
       2},
      {"no order", "Orc-5m-Bob", "R2 >Eve", Language::English, {}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TableSnapshot channel;
    channel.name = "#room";
    channel.line = row.line;
    channel.rest = row.rest;
    const std::string part = ChannelLivePart(channel, row.language);
    for (const std::string& piece : row.present) {
      EXPECT_NE(part.find(piece), std::string::npos) << piece << "\n" << part;
    }
    EXPECT_EQ(Count(part, "class=\"label acting\""), row.actingLabels) << part;
    // The turn section appears exactly when some label is marked.
    EXPECT_EQ(part.find("class=\"turn\"") != std::string::npos, row.actingLabels > 0);
    // The label "<i>" must only ever appear escaped.
    EXPECT_EQ(part.find("<i>"), std::string::npos);
  }
}

// MarkActing adds one stroke of kind Mark and flags exactly one text.
TEST(MapDrawing, TheActingLabelIsUnderlinedInTheMarksColour) {
  MapDrawing drawing = DrawAcross("Orc-5m-[Bob/Ann]", "");
  const std::size_t strokes = drawing.strokes.size();
  MarkActing(drawing, "Ann");
  ASSERT_EQ(drawing.strokes.size(), strokes + 1);
  EXPECT_EQ(drawing.strokes.back().kind, DrawnStroke::Kind::Mark);
  std::size_t marked = 0;
  for (const DrawnText& text : drawing.texts) {
    if (text.acting) {
      ++marked;
      EXPECT_EQ(text.text, "Ann");
    }
  }
  EXPECT_EQ(marked, 1u);
  // A position that reads like the label is no label.
  MapDrawing numbers = DrawAcross("5-5m-7", "");
  MarkActing(numbers, "5");
  EXPECT_EQ(std::count_if(numbers.texts.begin(), numbers.texts.end(),
                          [](const DrawnText& text) { return text.acting; }),
            1);
}

TEST(Escape, KeepsOutsideTextText) {
  const struct {
    const char* text;
    const char* markup;
    const char* json;
  } rows[] = {
      {"", "", "\"\""},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
       "\"\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
      {"a\"b'c&d", "a&quot;b&#39;c&amp;d", "\"a\\\"b'c\\u0026d\""},
      {"back\\slash\nline", "back\\slash\xEF\xBF\xBDline", "\"back\\\\slash\\u000aline\""},
      {"太郎", "太郎", "\"太郎\""},
      {"bad\xFF" "byte", "bad\xEF\xBF\xBD" "byte", "\"bad\xEF\xBF\xBD" "byte\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(EscapeMarkup(row.text), row.markup);
    EXPECT_EQ(JsonString(row.text), row.json);
  }
  // The '#', the space, '/' and each UTF-8 byte are encoded, while letters stay as they are.
  EXPECT_EQ(PercentEncode("#練 a/b"), "%23%E7%B7%B4%20a%2Fb");
}

TEST(Pages, ChannelPageIsCompleteAndHasNoInlineScript) {
  TableSnapshot channel;
  channel.name = "#<room>";
  channel.line = "A-5m-B";
  channel.changedBy = "bob";
  channel.history.push_back({{}, "<bob>", "!left,3,B", "A-5m-B"});
  const std::string page = ChannelPage(channel);
  EXPECT_NE(page.find("<svg"), std::string::npos);
  EXPECT_NE(page.find("&lt;bob&gt;"), std::string::npos);
  EXPECT_NE(page.find("<h1>#&lt;room&gt;</h1>"), std::string::npos);
  // The channel name is escaped in the heading but percent-encoded in the events path.
  EXPECT_NE(page.find("data-events=\"/events/%23%3Croom%3E\""), std::string::npos);
  // The one script is the page's own file; no inline script or handler.
  EXPECT_EQ(Count(page, "<script"), 1u);
  EXPECT_NE(page.find("<script src=\"/live.js\" defer></script>"), std::string::npos);
  // No " on" means no event-handler attribute anywhere, and no "style=" means no inline styles.
  EXPECT_EQ(page.find(" on"), std::string::npos);
  EXPECT_EQ(page.find("style="), std::string::npos);
}

}  // namespace
}  // namespace distline::web
