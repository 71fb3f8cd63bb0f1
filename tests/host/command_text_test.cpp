#include "host/core/command_text.h"

#include <gtest/gtest.h>

#include "distance.h"
#include "host/core/charset.h"

namespace distline {
namespace {

TEST(CommandText, ThreeWordsInCp932) {
  const TriggerTable table = TriggerTable::Defaults();
  const struct {
    const char* nick;
    const char* channel;
    const char* typed;
    CommandExport command;
    const char* text;
  } rows[] = {
      {"gm", "#room", "!set,A-5m-B", CommandExport::Set, "gm #room !set,A-5m-B"},
      {"gm", "#room", "!left,5,A", CommandExport::Move, "gm #room \x23\x8D\xB6,5,A"},
      {"gm", "#room", "#左,5,A", CommandExport::Move, "gm #room \x23\x8D\xB6,5,A"},
      {"gm", "#room", "!right,5,A", CommandExport::Move, "gm #room !right,5,A"},
      {"太郎", "#部屋", "!dist,A", CommandExport::Dist,
       "\x91\xBE\x98\x59 #\x95\x94\x89\xAE !dist,A"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    const auto request = MakeRequest(table, row.nick, row.channel, row.typed);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->command, row.command);
    EXPECT_EQ(request->commandText, row.text);
  }
  EXPECT_FALSE(MakeRequest(table, "gm", "#room", "hello").has_value());
}

// Field 0 of Move is the direction; every other export ignores it.
TEST(CommandText, MovePassesTheDirectionWordTheLibraryExpects) {
  TriggerTable table = TriggerTable::Defaults();
  table.Apply(ParseConfig("[triggers]\n!l = left\n#左 = right\n", "mine.ini"));
  const struct {
    const char* typed;
    std::string field0;
  } rows[] = {
      {"!left,5,Bob", DISTANCE_LEFT_WORD},
      {"!left", DISTANCE_LEFT_WORD},
      {"!left,,", DISTANCE_LEFT_WORD},
      {"!LEFT,5,A", DISTANCE_LEFT_WORD},
      {"!l,5,A", DISTANCE_LEFT_WORD},
      {"!right,5,Bob", "!right"},
      {"#右,5,A", Utf8ToCp932("#右")},
      // A right word that reads as the left word would move the wrong way.
      {"#左,5,A", Utf8ToCp932("#右")},
      {"!add,10,C", "!add"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    const auto request = MakeRequest(table, "gm", "#room", row.typed);
    ASSERT_TRUE(request.has_value());
    const std::string_view typed = row.typed;
    const std::string rest(typed.substr(FirstField(typed).size()));
    EXPECT_EQ(request->commandText, "gm #room " + row.field0 + rest);
  }
}

TEST(CommandText, RefusesWordsThatWouldShiftTheOthers) {
  EXPECT_THROW(MakeCommandText("", "#room", "!set,A"), CommandTextError);
  EXPECT_THROW(MakeCommandText("g m", "#room", "!set,A"), CommandTextError);
  EXPECT_THROW(MakeCommandText("gm", "#ro\tom", "!set,A"), CommandTextError);
  EXPECT_THROW(MakeCommandText("gm", "#room", "!set,A B"), CommandTextError);
  EXPECT_THROW(MakeCommandText("gm", "#room", ""), CommandTextError);
}

TEST(CommandText, RefusesTextCp932CannotHoldBeforeAnyCall) {
  const TriggerTable table = TriggerTable::Defaults();
  EXPECT_THROW(MakeRequest(table, "gm", "#room", "!add,5,😀"), EncodingError);
  EXPECT_THROW(MakeRequest(table, "gm😀", "#room", "!add,5,A"), EncodingError);
}

TEST(CommandText, SaveTextCarriesTheTopicBytesUnchanged) {
  EXPECT_EQ(MakeSaveText("gm", "#room", "A-5m-B"), "gm #room A-5m-B");
  EXPECT_EQ(MakeSaveText("gm", "#room", "\x83\x53-5m-B"), "gm #room \x83\x53-5m-B");
  EXPECT_EQ(MakeSaveText("gm", "#room", ""), "gm #room ");
}

TEST(CommandText, ASetterNickIsAPlainWordOrSomebody) {
  EXPECT_EQ(SetterWord("alice"), "alice");
  EXPECT_EQ(SetterWord("al[i]ce_"), "al[i]ce_");
  EXPECT_EQ(SetterWord("アリス"), "*");
  EXPECT_EQ(SetterWord("a b"), "*");
  EXPECT_EQ(SetterWord(""), "*");
}

}  // namespace
}  // namespace distline
