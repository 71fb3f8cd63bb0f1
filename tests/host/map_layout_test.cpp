/*
 * Tests three layout steps: ReadStack splits a place's names into labels and melee groups,
 * LayOutToScale gives each place an x within a width and marks the gaps it compresses, and
 * LayOutInColumns splits a line into bands. The Describe helpers turn each result into short text
 * for comparison.
 */
#include "host/core/map_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace distline {
namespace {

std::string Describe(const MapStack& stack) {
  std::string text;
  for (const auto& label : stack.labels) {
    if (!text.empty()) text += ' ';
    // A group of -1 marks a label outside any bracket; each group lists the indexes of its first
    // and last label.
    text += label.label + "@" + std::to_string(label.group);
  }
  for (const auto& group : stack.groups) {
    text += " (" + std::to_string(group.first) + "-" + std::to_string(group.last) + ")";
  }
  return text;
}

TEST(MapLayout, ReadsLabelsAndMeleeGroupsOfAPlace) {
  const struct {
    const char* names;
    const char* stack;
  } rows[] = {
      {"A", "A@-1"},
      {"[B/C]", "B@0 C@0 (0-1)"},
      {"X/[T/U]/Y", "X@-1 T@0 U@0 Y@-1 (1-2)"},
      {"[A/B]/[C/D]", "A@0 B@0 C@1 D@1 (0-1) (2-3)"},
      {"[solo]", "solo@0 (0-0)"},
      {"[]/A", "A@-1"},
      {"[太郎/花子]", "太郎@0 花子@0 (0-1)"},
      {"<b>/[\"&']", "<b>@-1 \"&'@0 (1-1)"},
  };
  // "[]/A" shows that an empty bracket adds neither label nor group, while "[solo]" is a group of
  // one (0-0).
  for (const auto& row : rows) {
    SCOPED_TRACE(row.names);
    EXPECT_EQ(Describe(ReadStack(row.names)), row.stack);
  }
}

std::string DescribeScaled(const ScaledMap& map) {
  std::string text;
  for (std::size_t i = 0; i < map.places.size(); ++i) {
    // x is rounded to the nearest whole number.
    text += std::to_string(static_cast<long long>(std::lround(map.places[i].x)));
    if (i < map.gaps.size()) text += map.gaps[i].compressed ? " ~ " : " - ";
  }
  return text;
}

// x of each place, " ~ " for a compressed gap.
TEST(MapLayout, ScalesToTheWidthAndCompressesVeryLongGaps) {
  const struct {
    const char* name;
    const char* line;
    // Holds the smallest spacing allowed for each gap, one entry per gap.
    std::vector<double> least;
    const char* layout;
  } rows[] = {
      {"to scale", "A-5m-[B/C]-2m-D-3m-E", {0, 0, 0}, "0 - 500 - 700 - 1000"},
      {"least spacing wins for near places", "A-1m-B-9m-C", {100, 100}, "0 - 100 - 1000"},
      {"longest gap compressed", "A-5m-B-2147483647m-C", {0, 0}, "0 - 91 ~ 1000"},
      {"one gap fills the width", "A-2147483647m-B", {0}, "0 - 1000"},
      {"ten times the typical gap is not compressed", "A-2m-B-2m-C-20m-D", {0, 0, 0},
       "0 - 83 - 167 - 1000"},
      {"eleven times is", "A-2m-B-2m-C-22m-D", {0, 0, 0}, "0 - 83 - 167 ~ 1000"},
      {"least spacings wider than asked", "A-1m-B-1m-C", {800, 800}, "0 - 800 - 1600"},
      {"one place", "A", {}, "0"},
  };
  // "to scale" spans 10m over a width of 1000, so each metre is 100: 0, 500, 700, 1000. With a
  // typical gap of 2m, 20m is kept to scale (1000/24 per metre gives 83, 167) while 22m is
  // compressed. Least spacings of 800 push the end to 1600, past the width.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DescribeScaled(LayOutToScale(ReadLinePlaces(row.line), row.least, 1000)),
              row.layout);
  }
}

TEST(MapLayout, ColumnBandsRepeatTheLastPlaceOfTheBandBefore) {
  const auto bands = LayOutInColumns(
      ReadLinePlaces("A-1m-B-1m-C-1m-D-1m-E-1m-F-1m-G-1m-H-1m-I-1m-J"), 30);
  // At least two bands are needed for the repeat check to test anything.
  ASSERT_GE(bands.size(), 2u);
  for (std::size_t i = 1; i < bands.size(); ++i) {
    // Each band starts on the place where the band before it ended, and each band has one more
    // mark than it has gaps.
    EXPECT_EQ(bands[i].marks.front().names, bands[i - 1].marks.back().names);
    EXPECT_EQ(bands[i].marks.size(), bands[i].gaps.size() + 1);
  }
}

}  // namespace
}  // namespace distline
