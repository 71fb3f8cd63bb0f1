#include "host/core/display_width.h"

#include <gtest/gtest.h>

namespace distline {
namespace {

TEST(DisplayWidth, CountsColumnsAsATerminalDraws) {
  const struct {
    const char* text;
    int columns;
  } rows[] = {
      {"", 0},
      {"Goblin", 6},
      {"ゴブリン", 8},          // katakana: two columns each
      {"[太郎/花子]", 11},      // kanji two each, brackets and slash one
      {"ｺﾞﾌﾞﾘﾝ", 6},           // half-width katakana: one each
      {"ＡＢ", 4},              // fullwidth Latin
      {"αβ", 2},                // ambiguous width: one, as most terminals
      {"e\xCC\x81", 1},         // e and a combining acute accent
      {"A\xFF" "B", 3},         // a stray byte counts as one
      {"😀", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(DisplayWidth(row.text), row.columns);
  }
}

TEST(DisplayWidth, FitsTextWithoutCuttingACharacter) {
  const struct {
    const char* text;
    int columns;
    const char* fitted;
  } rows[] = {
      {"Goblin", 6, "Goblin"},
      {"Goblin", 5, "Gobl~"},
      {"ゴブリン", 8, "ゴブリン"},
      {"ゴブリン", 6, "ゴブ~"},   // a third katakana would need column 6 and 7
      {"ゴブリン", 7, "ゴブリ~"},
      {"A", 0, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(FitToWidth(row.text, row.columns), row.fitted);
  }
}

}  // namespace
}  // namespace distline
