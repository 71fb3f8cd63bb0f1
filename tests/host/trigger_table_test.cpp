#include "host/core/trigger_table.h"

#include <gtest/gtest.h>

namespace distline {
namespace {

// What reaches the library's argument word for each shipped trigger.
TEST(TriggerTable, DefaultsPassTheArgumentWordTheLibraryExpects) {
  const struct {
    const char* typed;
    Action action;
    CommandExport command;
    const char* passed;
  } rows[] = {
      {"!set,A-5m-B", Action::Set, CommandExport::Set, "!set,A-5m-B"},
      {"!left,5,Bob", Action::Left, CommandExport::Move, "#左,5,Bob"},
      {"!left", Action::Left, CommandExport::Move, "#左"},
      {"!left,,", Action::Left, CommandExport::Move, "#左,,"},
      {"!right,5,Bob", Action::Right, CommandExport::Move, "!right,5,Bob"},
      {"!add,10,C", Action::Add, CommandExport::Add, "!add,10,C"},
      {"!del,B", Action::Delete, CommandExport::Delete, "!del,B"},
      {"!dist,A,B", Action::Dist, CommandExport::Dist, "!dist,A,B"},
      {"!range,5,B", Action::Range, CommandExport::Range, "!range,5,B"},
      {"!melee,T,A", Action::Melee, CommandExport::Melee, "!melee,T,A"},
      {"!release,T", Action::Release, CommandExport::Release, "!release,T"},
      {"!LEFT,5,A", Action::Left, CommandExport::Move, "#左,5,A"},
      {"#左,5,ゴブ", Action::Left, CommandExport::Move, "#左,5,ゴブ"},
      {"#右,5,ゴブ", Action::Right, CommandExport::Move, "#右,5,ゴブ"},
      {"#設定,A-5m-B", Action::Set, CommandExport::Set, "#設定,A-5m-B"},
      {"#追加,3,C", Action::Add, CommandExport::Add, "#追加,3,C"},
      {"#削除,C", Action::Delete, CommandExport::Delete, "#削除,C"},
      {"#距離,A,B", Action::Dist, CommandExport::Dist, "#距離,A,B"},
      {"#範囲,5,B", Action::Range, CommandExport::Range, "#範囲,5,B"},
      {"#接敵,T,A", Action::Melee, CommandExport::Melee, "#接敵,T,A"},
      {"#離脱,T", Action::Release, CommandExport::Release, "#離脱,T"},
  };
  const TriggerTable table = TriggerTable::Defaults();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    const auto call = table.Resolve(row.typed);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->action, row.action);
    EXPECT_EQ(call->command, row.command);
    EXPECT_EQ(call->argumentWord, row.passed);
  }
}

TEST(TriggerTable, UnknownWordsMakeNoCall) {
  const TriggerTable table = TriggerTable::Defaults();
  for (const char* typed : {"", ",", "hello", "!lef,5", "!leftx,5", "!set-A", "#左x,5,B",
                            " !set,A-5m-B", "set,A-5m-B"}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(table.Resolve(typed).has_value());
  }
}

TEST(TriggerTable, SettingsFileAddsRebindsAndRemovesWords) {
  TriggerTable table = TriggerTable::Defaults();
  table.Apply(ParseConfig(
      "# my table\n"
      "; written by hand\n"
      "#\n"
      "[irc]\n"
      "!dist = left\n"  // another section: not ours
      "[triggers]\n"
      "!l = left\n"
      "  !r   =   Right  \n"
      "!dist = range\n"
      "!del = none\n"
      "#左 = right\n",
      "mine.ini"));
  EXPECT_EQ(table.Resolve("!l,5,A")->argumentWord, "#左,5,A");
  EXPECT_EQ(table.Resolve("!r,5,A")->argumentWord, "!r,5,A");
  EXPECT_EQ(table.Resolve("!dist,5,A")->command, CommandExport::Range);
  EXPECT_FALSE(table.Resolve("!del,A").has_value());
  // A right word that reads as the left word would move the wrong way.
  const auto right = table.Resolve("#左,5,A");
  EXPECT_EQ(right->action, Action::Right);
  EXPECT_EQ(right->argumentWord, "#右,5,A");
}

TEST(TriggerTable, SettingsFileErrorsNameFileAndLine) {
  const struct {
    const char* text;
    const char* message;
  } rows[] = {
      {"[triggers]\n!x = jump\n",
       "t.ini:2: unknown action \"jump\" (set, left, right, add, delete, dist, "
       "range, melee, release, help or none)"},
      {"[triggers]\n!a,b = left\n", "t.ini:2: the trigger word \"!a,b\" may hold no comma or blank"},
      {"[triggers]\n!a b = left\n", "t.ini:2: the trigger word \"!a b\" may hold no comma or blank"},
      {"[triggers]\n!x left\n", "t.ini:2: expected key = value"},
      {"[triggers\n", "t.ini:1: a section header needs a closing ]"},
      {"[triggers]\n = left\n", "t.ini:2: the key is empty"},
      {"[triggers]\n#no blank after the hash\n", "t.ini:2: expected key = value"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    TriggerTable table;
    try {
      table.Apply(ParseConfig(row.text, "t.ini"));
      ADD_FAILURE() << "no error";
    } catch (const ConfigError& error) {
      EXPECT_STREQ(error.what(), row.message);
    }
  }
}

TEST(TriggerTable, MissingSettingsFileIsAnError) {
  EXPECT_THROW(ReadConfigFile("/nonexistent/triggers.ini"), ConfigError);
}

}  // namespace
}  // namespace distline
