#include "host/core/blanks_for_commas.h"

#include <gtest/gtest.h>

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
      // The words do not fit: the command runs as typed, and its refusal
      // names the comma form.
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

}  // namespace
}  // namespace distline
