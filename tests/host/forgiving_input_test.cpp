#include "host/core/forgiving_input.h"

#include <gtest/gtest.h>

#include "host/core/label_suggestion.h"

namespace distline {
namespace {

TEST(ForgivingInput, TheArgumentWordOfATypedMessage) {
  const struct {
    const char* typed;
    const char* word;
    const char* ignored;
  } rows[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"!left,3,Bob", "!left,3,Bob", ""},
      {"!left, 3, Bob", "!left,3,Bob", ""},
      {"  !left ,3 ,  Bob  ", "!left,3,Bob", ""},
      {"!left,\t3", "!left,3", ""},
      {"!dist,A,B please do", "!dist,A,B", "please do"},
      {"!add,5,Big Bob", "!add,5,Big", "Bob"},
      {"＃左，　３、　ボブ", "＃左，３、ボブ", ""},      // ideographic spaces
      {"　#左,3　次", "#左,3", "次"},
      {"!left,3,", "!left,3,", ""},
      {"!left,3, ", "!left,3,", ""},
      {"hello, world", "hello,world", ""},               // chat: no trigger, no harm
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    const TypedWord typed = ReadTypedWord(row.typed);
    EXPECT_EQ(typed.word, row.word);
    EXPECT_EQ(typed.ignored, row.ignored);
  }
}

// The structure becomes ASCII; labels stay as typed, and so does a number
// that is no number, for the refusal to quote.
TEST(ForgivingInput, TheStructureOfACommandInASCII) {
  const struct {
    const char* typed;
    const char* forgiven;
  } rows[] = {
      {"!left,3,Bob", "!left,3,Bob"},
      {"＃左，３", "#左,3"},
      {"＃左、３、ボブ", "#左,3,ボブ"},
      {"#左,－４,Bob", "#左,-4,Bob"},
      {"#右,＋５ｍ,Bob", "#右,+5m,Bob"},
      {"#左,ー２", "#左,-2"},              // the long-vowel mark of the "-" key
      {"#左,−２", "#左,-2"},               // U+2212 MINUS SIGN
      {"!left,１２,Bob", "!left,12,Bob"},
      {"！ｌｅｆｔ，３", "!left,3"},
      {"!LEFT，３", "!LEFT,3"},
      {"#追加，１０，ゴブ", "#追加,10,ゴブ"},
      {"#範囲，５，ボブ", "#範囲,5,ボブ"},
      // Labels are the players' own: full-width stays full-width.
      {"!dist，Ａ，Ｂ", "!dist,Ａ,Ｂ"},
      {"!left,３,３", "!left,3,３"},
      {"!del，３", "!del,３"},
      // The last field keeps its commas as typed, as the library cuts it.
      {"!left,3,Bob、Ann", "!left,3,Bob、Ann"},
      {"＃設定，A-5m-B，x", "#設定,A-5m-B，x"},
      {"#ヘルプ，x", "#ヘルプ，x"},
      // A number that is no number is left as typed.
      {"!left,３ｘ,Bob", "!left,３ｘ,Bob"},
      {"!left,三", "!left,三"},
      {"!left,", "!left,"},
      {"!left", "!left"},
      // No trigger: nothing changes.
      {"hello，world", "hello，world"},
      {"＃未知，３", "＃未知，３"},
  };
  const TriggerTable triggers = TriggerTable::Defaults();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    EXPECT_EQ(ForgiveCommandWord(triggers, row.typed), row.forgiven);
  }
}

TEST(ForgivingInput, AWordBoundInFullWidthIsTakenAsBound) {
  TriggerTable triggers = TriggerTable::Defaults();
  triggers.Bind("！ｌ", Action::Left);
  triggers.Bind("!l", Action::Right);
  EXPECT_EQ(ForgiveCommandWord(triggers, "！ｌ，３"), "！ｌ,3");
  EXPECT_EQ(ForgiveCommandWord(triggers, "!l，３"), "!l,3");
}

TEST(ForgivingInput, FullWidthFolding) {
  EXPECT_EQ(FoldFullWidth("！ＬＥＦＴ＃左　ｘ～"), "!LEFT#左 x~");
  EXPECT_EQ(FoldFullWidth("plain, 日本"), "plain, 日本");
  EXPECT_EQ(FoldFullWidth("\xFF\x81"), "\xFF\x81");  // broken UTF-8 passes through
}

TEST(LabelSuggestion, ALabelInAnotherCase) {
  const std::vector<std::string> map = {"Orc", "Bob", "BOB", "Ｅｖｅ", "ゴブ"};
  const struct {
    const char* typed;
    std::optional<std::string> meant;
  } rows[] = {
      {"bob", "Bob"},    // the first on the map
      {"Bob", std::nullopt},
      {"BOB", std::nullopt},
      {"ORC", "Orc"},
      {"eve", "Ｅｖｅ"},
      {"Ｏｒｃ", "Orc"},
      {"ゴブ", std::nullopt},
      {"Ann", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    EXPECT_EQ(LabelInOtherCase(row.typed, map), row.meant);
  }
}

}  // namespace
}  // namespace distline
