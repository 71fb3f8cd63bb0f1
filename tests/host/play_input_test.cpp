/*
 * Checks how the console reads one typed line into a PlayInput. It decides whether the line is a
 * session word (help, show, quit, nick, channel), a message for the library, nothing, or too long,
 * and it splits the line into the part kept as the word and the part reported as ignored. The
 * tests also check the length cap at kLongestInputLine, and that PlayHelp lists every entry of
 * SessionWords in both languages in a way that reads back as a session word.
 */
#include "host/console/play_input.h"

#include <gtest/gtest.h>

#include "host/console/input_line.h"
#include "host/console/play_session.h"

#include <string>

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
      {"channel #hall", Kind::Channel, "#hall", ""},
      {"/channel #a b", Kind::Channel, "#a", "b"},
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

// A line longer than any command is refused whole, whatever it starts with.
TEST(PlayInput, ALineLongerThanAnyCommandIsRefused) {
  const std::string set = "!set,A-1m-";
  // Padding a set command with B fills the line to exactly kLongestInputLine bytes. One byte more
  // makes it TooLong, and the length is checked before the line is read as a session word such as
  // quit.
  const std::string longest = set + std::string(kLongestInputLine - set.size(), 'B');
  EXPECT_EQ(ReadPlayInput(longest).kind, PlayInput::Kind::Message);
  EXPECT_EQ(ReadPlayInput(longest + "B").kind, PlayInput::Kind::TooLong);
  EXPECT_EQ(ReadPlayInput("quit " + longest).kind, PlayInput::Kind::TooLong);
}

// The session's help lists its words from the table of session words, in
// both languages, and every word it lists is read as that word.
TEST(PlayInput, TheHelpListsTheSessionWordsOfTheTable) {
  for (const Language language : {Language::English, Language::Japanese}) {
    const std::string help = PlayHelp(TriggerTable::Defaults(), language);
    // Each session word's first spelling must appear after two blanks, followed by its argument
    // text. Its summary in the current language must appear somewhere in the help.
    for (const auto& info : SessionWords()) {
      const std::string word(info.words.front());
      SCOPED_TRACE(word);
      EXPECT_NE(help.find("  " + word + std::string(info.arguments)), std::string::npos) << help;
      EXPECT_NE(help.find(language == Language::English ? info.summary : info.summaryJapanese),
                std::string::npos);
      EXPECT_NE(ReadPlayInput(word).kind, PlayInput::Kind::Message);
    }
  }
}

}  // namespace
}  // namespace distline
