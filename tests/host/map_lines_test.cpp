/*
 * Tests DrawMapLines, which fits a map into one band of three rows inside a PictureRoom bounded by
 * columns and bytes, and MapAnswerLines, which answers a map word with that picture, a no-map
 * message or the map as plain text, followed by the turn order. Room builds a room for each case,
 * and Joined ends each row with a newline so that whole pictures compare as strings.
 */
#include "host/core/map_lines.h"

#include <gtest/gtest.h>

#include <limits>

#include "host/core/charset.h"
#include "host/core/display_width.h"

namespace distline {
namespace {

// The largest size_t, so the byte bound never applies.
constexpr std::size_t kAnyBytes = std::numeric_limits<std::size_t>::max();

PictureRoom Room(int columns, std::size_t bytes = kAnyBytes, bool cp932 = false) {
  PictureRoom room;
  room.columns = columns;
  room.bytes = bytes;
  // With encodedSize set, a row's bytes are counted after conversion to CP932; without it, its
  // UTF-8 size counts.
  if (cp932) room.encodedSize = [](std::string_view utf8) { return Utf8ToCp932(utf8).size(); };
  return room;
}

std::string Joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const auto& row : rows) text += row + "\n";
  return text;
}

// Each row: the line, the room, and the picture expected (rows ended by
// "\n"), with how many places it shows.
TEST(MapLines, FitsTheMapIntoOneBandOfTheRoom) {
  const struct {
    const char* name;
    const char* line;
    PictureRoom room;
    const char* picture;
    std::size_t shown;
  } rows[] = {
      {"empty map", "", Room(40), "", 0},
      {"one label", "Orc", Room(40), "Orc\n|\n0\n", 1},
      {"two labels scaled to the width", "A-5m-B", Room(20),
       "A                  B\n|--------5m--------|\n0                  5\n", 2},
      {"groups keep their brackets", "Orc-5m-[Bob/Ann]-2m-Eve", Room(30),
       "Orc              [Bob/Ann] Eve\n"
       "|-------5m-------|---2m----|\n"
       "0                5         7\n",
       3},
      {"long labels are cut as little as needed", "Alexandra-5m-Bartholomew-5m-Cornelius", Room(30),
       "Alexandra Bartholom~ Cornelius\n|---5m----|----5m----|\n0         5          10\n", 3},
      {"a map too long even with the shortest labels is cut at the end",
       "A-1m-B-1m-C-1m-D-1m-E-1m-F-1m-G", Room(20),
       "A    B    C    D\n|-1m-|-1m-|-1m-|...\n0    1    2    3\n", 4},
      {"Japanese labels take two columns each", "ゴブリン-10m-太郎", Room(24),
       "ゴブリン            太郎\n|--------10m--------|\n0                   10\n", 2},
      {"UTF-8 bytes bind before the columns", "ゴブリン-10m-太郎", Room(60, 24),
       "ゴブリ~       太郎\n|-----10m-----|\n0             10\n", 2},
      {"CP932 counts a kanji as two bytes", "ゴブリン-10m-太郎", Room(60, 24, true),
       "ゴブリン            太郎\n|--------10m--------|\n0                   10\n", 2},
      {"a room too narrow for one place", "[Bob/Ann]", Room(3), "", 0},
  };
  // In the byte-bound rows, ゴブリン is 12 bytes in UTF-8, so a 24-byte room cuts it to ゴブリ~, while in
  // CP932 it is 8 bytes, and 8 + 12 spaces + 4 for 太郎 fit exactly 24. A label is cut with "~" only
  // as far as needed, and "[Bob/Ann]" needs 9 columns, so a room of 3 draws nothing and shows 0
  // places.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const MapPicture picture = DrawMapLines(row.line, row.room);
    EXPECT_EQ(Joined(picture.rows), row.picture);
    EXPECT_EQ(picture.shown, row.shown);
    for (const auto& drawn : picture.rows) {
      EXPECT_LE(DisplayWidth(drawn), row.room.columns) << drawn;
      // Each drawn row is checked against both bounds, in the same encoding the room counts with.
      const std::size_t bytes = row.room.encodedSize ? row.room.encodedSize(drawn) : drawn.size();
      EXPECT_LE(bytes, row.room.bytes) << drawn;
    }
  }
}

// A line as long as a topic can be still gives three rows within the room.
TEST(MapLines, AHundredPlacesStayWithinTheRoom) {
  std::string line = "P0";
  // Builds 100 places, P0 to P99, whose gaps grow by 7m each.
  for (int i = 1; i < 100; ++i) line += "-" + std::to_string(i * 7) + "m-P" + std::to_string(i);
  const MapPicture picture = DrawMapLines(line, Room(60, 400));
  // Not every place fits, but the answer is still exactly three rows.
  ASSERT_EQ(picture.rows.size(), 3U);
  // places counts every place on the line; shown counts only those drawn.
  EXPECT_EQ(picture.places, 100U);
  EXPECT_GT(picture.shown, 1U);
  EXPECT_LT(picture.shown, 100U);
  // A cut map ends its ruler with kCutMark.
  EXPECT_TRUE(picture.rows[1].ends_with(kCutMark));
  for (const auto& row : picture.rows) EXPECT_LE(DisplayWidth(row), 60);
}

// What a map word answers when there is no picture to draw.
TEST(MapLines, AnswersWithoutAPicture) {
  const TriggerTable triggers = TriggerTable::Defaults();
  const struct {
    const char* name;
    const char* map;
    int columns;
    Language language;
    std::vector<std::string> answer;
  } rows[] = {
      {"no map", "", 60, Language::English, {"No map here: start one with !set,A-5m-B"}},
      {"no map, in the channel's words", "", 60, Language::Japanese,
       {"このチャンネルには距離線がありません。#設定,A-5m-B のように始めてください"}},
      {"too narrow: the map as text", "[Bob/Ann]-5m-Eve", 3, Language::English,
       {"[Bob/Ann]-5m-Eve"}},
      {"a picture", "A-5m-B", 8, Language::English, {"A      B", "|--5m--|", "0      5"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // With no map, the message is in the channel's language. When the room is too narrow for a
    // picture, the map comes back as its own text, while 8 columns are enough to draw "A-5m-B".
    EXPECT_EQ(MapAnswerLines(row.map, Room(row.columns), triggers, row.language), row.answer);
  }
}

// Under the picture, the turn order the topic shows, in the channel's
// language; no order line without a picture to stand under.
TEST(MapLines, TheTurnOrderStandsUnderThePicture) {
  const TriggerTable triggers = TriggerTable::Defaults();
  const struct {
    const char* name;
    const char* map;
    const char* order;
    Language language;
    std::vector<std::string> answer;
  } rows[] = {
      {"in English", "A-5m-B", "R2 A >B", Language::English,
       {"A      B", "|--5m--|", "0      5", "R2 A >B"}},
      {"in Japanese", "A-5m-B", "R12 >A B", Language::Japanese,
       {"A      B", "|--5m--|", "0      5", "第12ラウンド >A B"}},
      {"cut short in the topic", "A-5m-B", "R2 >B \u2026+1", Language::English,
       {"A      B", "|--5m--|", "0      5", "R2 >B \u2026+1"}},
      {"no order", "A-5m-B", "", Language::English, {"A      B", "|--5m--|", "0      5"}},
      {"no map", "", "R2 A >B", Language::English, {"No map here: start one with !set,A-5m-B"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The order line is added after the picture: in Japanese, "R12" becomes "第12ラウンド", and an
    // English or cut-short order stays as given. An empty order adds no line, and with no map
    // there is no picture, so no order line either.
    EXPECT_EQ(MapAnswerLines(row.map, Room(8), triggers, row.language, row.order), row.answer);
  }
}

}  // namespace
}  // namespace distline
