#include "host/console/play_input.h"

#include <gtest/gtest.h>

namespace distline {
namespace {

TEST(PlayInput, TellsSessionWordsFromMessages) {
  using Kind = PlayInput::Kind;
  const struct {
    const char* typed;
    Kind kind;
    const char* word;
    const char* ignored;
  } rows[] = {
      {"", Kind::Nothing, "", ""},
      {"   ", Kind::Nothing, "", ""},
      {"help", Kind::Help, "", ""},
      {"/help", Kind::Help, "", ""},
      {"show", Kind::Show, "", ""},
      {"quit", Kind::Quit, "", ""},
      {"/exit", Kind::Quit, "", ""},
      {"nick Carol", Kind::Nick, "Carol", ""},
      {"nick", Kind::Nick, "", ""},
      {"!set,A-10m-B", Kind::Message, "!set,A-10m-B", ""},
      {"  !left,5,Bob  ", Kind::Message, "!left,5,Bob", ""},
      {"!left, 5 ,  Bob", Kind::Message, "!left,5,Bob", ""},
      {"!dist,A,B please", Kind::Message, "!dist,A,B", "please"},
      {"!add,5,Big Bob", Kind::Message, "!add,5,Big", "Bob"},
      {"helper", Kind::Message, "helper", ""},
      {"#左,3", Kind::Message, "#左,3", ""},
      {"＃左、　３　ゴブ", Kind::Message, "＃左、３", "ゴブ"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    const PlayInput input = ReadPlayInput(row.typed);
    EXPECT_EQ(input.kind, row.kind);
    EXPECT_EQ(input.word, row.word);
    EXPECT_EQ(input.ignored, row.ignored);
  }
}

}  // namespace
}  // namespace distline
