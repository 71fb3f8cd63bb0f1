#include "host/core/trigger_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace distline {
namespace {

// The action and export of each shipped trigger.
TEST(TriggerTable, DefaultsCallTheExportOfTheirAction) {
  const struct {
    const char* typed;
    Action action;
    CommandExport command;
  } rows[] = {
      {"!set,A-5m-B", Action::Set, CommandExport::Set},
      {"!left,5,Bob", Action::Left, CommandExport::Move},
      {"!left", Action::Left, CommandExport::Move},
      {"!left,,", Action::Left, CommandExport::Move},
      {"!right,5,Bob", Action::Right, CommandExport::Move},
      {"!add,10,C", Action::Add, CommandExport::Add},
      {"!del,B", Action::Delete, CommandExport::Delete},
      {"!dist,A,B", Action::Dist, CommandExport::Dist},
      {"!range,5,B", Action::Range, CommandExport::Range},
      {"!melee,T,A", Action::Melee, CommandExport::Melee},
      {"!release,T", Action::Release, CommandExport::Release},
      {"!LEFT,5,A", Action::Left, CommandExport::Move},
      {"#左,5,ゴブ", Action::Left, CommandExport::Move},
      {"#右,5,ゴブ", Action::Right, CommandExport::Move},
      {"#設定,A-5m-B", Action::Set, CommandExport::Set},
      {"#追加,3,C", Action::Add, CommandExport::Add},
      {"#削除,C", Action::Delete, CommandExport::Delete},
      {"#距離,A,B", Action::Dist, CommandExport::Dist},
      {"#範囲,5,B", Action::Range, CommandExport::Range},
      {"#接敵,T,A", Action::Melee, CommandExport::Melee},
      {"#離脱,T", Action::Release, CommandExport::Release},
  };
  const TriggerTable table = TriggerTable::Defaults();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    const auto call = table.Resolve(row.typed);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->action, row.action);
    EXPECT_EQ(call->command, row.command);
  }
}

// Each action's row holds all its facts, and they fit together: the row is
// found by its action, someone carries it out, and every field its shape
// names is one of its fields. A new action's row is checked here too.
TEST(TriggerTable, EveryActionHasACompleteRow) {
  const auto& rows = AllActions();
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const ActionInfo& row = rows[index];
    const Action action = row.action;
    SCOPED_TRACE(std::string(row.name));
    // Rows stand in the order of the enum, which InfoOf relies on.
    EXPECT_EQ(static_cast<std::size_t>(action), index);
    EXPECT_EQ(&InfoOf(action), &row);
    EXPECT_EQ(ActionNamed(row.name), action);
    // A library export or a handler of the host's own; help and map, which
    // the round trip answers itself, have neither.
    const bool answeredByTheRoundTrip = action == Action::Help || action == Action::Map;
    EXPECT_EQ(row.command.has_value() + (row.own != nullptr), answeredByTheRoundTrip ? 0 : 1);
    const CommandShape& shape = row.shape;
    ASSERT_GE(shape.fieldCount, 1u);
    std::vector<std::size_t> named;
    for (const auto& field : {shape.numberField, shape.givenLabelField, shape.defaultLabelField,
                              shape.newLabelField}) {
      if (!field) continue;
      EXPECT_GE(*field, 1u) << "field 0 is the trigger word";
      EXPECT_LT(*field, shape.fieldCount);
      EXPECT_EQ(std::count(named.begin(), named.end(), *field), 0) << "one role per field";
      named.push_back(*field);
    }
    // The label filled in for a player who left it out ends the word.
    if (shape.defaultLabelField) {
      EXPECT_EQ(*shape.defaultLabelField + 1, shape.fieldCount);
    }
    // A query changes nothing; every other export does.
    if (row.command) {
      const bool query =
          *row.command == CommandExport::Dist || *row.command == CommandExport::Range;
      EXPECT_EQ(row.editsMap, !query);
    }
    // The help shows it in both languages, with an example for every argument.
    EXPECT_FALSE(row.summary.empty());
    EXPECT_FALSE(row.summaryJapanese.empty());
    EXPECT_EQ(row.arguments.empty(), row.argumentsJapanese.empty());
    EXPECT_EQ(row.arguments.empty(), row.example.empty());
    EXPECT_EQ(row.arguments.empty(), shape.fieldCount == 1);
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
  EXPECT_EQ(table.Resolve("!l,5,A")->action, Action::Left);
  EXPECT_EQ(table.Resolve("!r,5,A")->action, Action::Right);
  EXPECT_EQ(table.Resolve("!dist,5,A")->command, CommandExport::Range);
  EXPECT_FALSE(table.Resolve("!del,A").has_value());
  EXPECT_EQ(table.Resolve("#左,5,A")->action, Action::Right);
}

TEST(TriggerTable, SettingsFileErrorsNameFileAndLine) {
  const struct {
    const char* text;
    const char* message;
  } rows[] = {
      {"[triggers]\n!x = jump\n",
       "t.ini:2: unknown action \"jump\" (set, left, right, add, delete, dist, "
       "range, melee, release, map, help, undo, history, iam, order, next, prev, turn, delay, "
       "end or none)"},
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
