#include "host/core/blanks_for_commas.h"

#include <gtest/gtest.h>

#include "host/core/text_catalogue.h"

namespace distline {
namespace {

// A message as typed, its word as the front ends pass it on, and what is
// left over as chat.
TEST(BlanksForCommas, AreReadAsCommasWhenTheWordsFitTheCommand) {
  const TriggerTable triggers = TriggerTable::Defaults();
  const struct {
    const char* typed;
    const char* word;
    const char* ignored;
  } rows[] = {
      {"!left 3 Ann", "!left,3,Ann", ""},
      {"!left 3", "!left,3", ""},
      {"#左　３　アン", "#左,３,アン", ""},        // the ideographic space
      {"＃右 ５ｍ", "＃右,５ｍ", ""},
      {"!range 10 Ann", "!range,10,Ann", ""},
      {"!add 5 Orc", "!add,5,Orc", ""},
      {"!dist Orc Bob", "!dist,Orc,Bob", ""},
      {"!del Orc", "!del,Orc", ""},
      {"!melee Orc Bob", "!melee,Orc,Bob", ""},
      {"!iam Alice", "!iam,Alice", ""},
      // The words do not fit: RefuseUnfittingBlanks names the comma form.
      {"!left Ann 3", "!left", "Ann 3"},
      {"!left 3 Ann now", "!left", "3 Ann now"},
      {"!del Orc Bob", "!del", "Orc Bob"},
      {"!left,3 Ann", "!left,3", "Ann"},  // a comma: the word is the command
      // No fields to fill, or a set word, whose text after the map is topic.
      {"!map please", "!map", "please"},
      {"!undo that", "!undo", "that"},
      {"!set Orc-5m-Bob", "!set", "Orc-5m-Bob"},
      {"hello there", "hello", "there"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    const TypedWord read = ReadBlanksAsCommas(triggers, ReadTypedWord(row.typed));
    EXPECT_EQ(read.word, row.word);
    EXPECT_EQ(read.ignored, row.ignored);
  }
}

// Words after a trigger that do not fit its fields: the command is not run
// (!del alone would delete the player's own label), and the refusal names
// the comma form the player likely meant, in the channel's language.
TEST(BlanksForCommas, ThatDoNotFitAreRefusedWithTheCommaFormMeant) {
  TriggerTable triggers = TriggerTable::Defaults();
  triggers.Bind("!rm", Action::Delete);
  const struct {
    const char* typed;
    Language language;
    const char* shown;  // "" for no refusal
  } rows[] = {
      {"!del Orc Bob", Language::English,
       "Not run: a command's fields are separated by commas, not blanks; did you mean !del,Orc?"},
      {"!left 3 Ann now", Language::English,
       "Not run: a command's fields are separated by commas, not blanks; did you mean "
       "!left,3,Ann?"},
      {"!left Ann 3", Language::English,
       "Not run: a command's fields are separated by commas, not blanks; did you mean "
       "!left,3,Ann?"},
      {"!order Orc Bob Ann", Language::English,
       "Not run: a command's fields are separated by commas, not blanks; did you mean "
       "!order,Orc,Bob,Ann?"},
      {"!rm Orc Bob", Language::English,
       "Not run: a command's fields are separated by commas, not blanks; did you mean !rm,Orc?"},
      {"#削除 オーク ボブ", Language::Japanese,
       "実行しません: コマンドの項目は空白ではなくカンマで区切ります。#削除,オーク のことですか?"},
      {"＃左　アン　３", Language::Japanese,
       "実行しません: コマンドの項目は空白ではなくカンマで区切ります。＃左,３,アン のことですか?"},
      // Read as commas, typed with commas, chat after a command without
      // fields, a set word's text after the map, and chat.
      {"!left 3 Ann", Language::English, ""},
      {"!left,3 Ann", Language::English, ""},
      {"!map please", Language::English, ""},
      {"!next then", Language::English, ""},
      {"!set Orc-5m-Bob", Language::English, ""},
      {"hello there", Language::English, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    const TypedWord read = ReadBlanksAsCommas(triggers, ReadTypedWord(row.typed));
    const std::optional<Refusal> refusal = RefuseUnfittingBlanks(triggers, read);
    EXPECT_EQ(refusal ? RefusalText(*refusal, triggers, row.language) : "", row.shown);
  }
}

}  // namespace
}  // namespace distline
