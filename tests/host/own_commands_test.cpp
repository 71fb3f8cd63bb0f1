// !undo, !history and !iam as every front end runs them: the round trip
// with the real libdistance in a folder of its own, the history in memory,
// the clock fixed.
#include "host/core/own_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/core/library_loader.h"
#include "host/core/text_catalogue.h"
#include "tests/host/temporary_folder_test.h"

namespace distline {
namespace {

namespace fs = std::filesystem;

class OwnCommandsTest : public TemporaryFolderTest {
 protected:

  // One message as a front end runs it: the round trip, the host's own
  // command, and for a published line Keep, the topic and the record.
  CommandResult Say(std::string_view nick, std::string_view word, bool op = false,
                    Language language = Language::English) {
    return SayAs({nick}, word, op, language);
  }
  // The same for a player whose identity the front end knows.
  CommandResult SayAs(const Person& who, std::string_view word, bool op = false,
                      Language language = Language::English) {
    const std::string_view nick = who.nick;
    TableState* table = tables_.Table("#room");
    CommandResult result =
        roundTrip_.Run(nick, "#room", word, table, commands_.ChosenLabel("#room", who));
    if (result.kind == CommandResult::Kind::HostOwn) {
      OwnCommand command{result.action, nick, "#room", word, table, op, now_, language};
      command.identity = who.identity;
      result = commands_.Run(command);
    }
    if (result.kind == CommandResult::Kind::Publish) {
      EXPECT_TRUE(roundTrip_.Keep(nick, "#room", result).stored);
      commands_.Published(who, "#room", word, result, now_);
      tables_.SetByOther("#room", result.topic);
      table->lineCp932 = std::string(result.reply.TextCp932());
    }
    return result;
  }

  // The text a player reads of a result: the topic, the refusal or the answer.
  std::string Shown(const CommandResult& result, Language language = Language::English) {
    switch (result.kind) {
      case CommandResult::Kind::Publish:
        return result.topic;
      case CommandResult::Kind::Refused:
        return RefusalText(*result.refusal, triggers_, language);
      case CommandResult::Kind::Answered: {
        std::string text;
        for (const std::string& line : result.answer) text += (text.empty() ? "" : "\n") + line;
        return text;
      }
      default:
        return std::string(result.reply.TextUtf8());
    }
  }

  // A topic somebody set by hand, as the bot sees it.
  void HandSetTopic(std::string_view setter, std::string_view topic) {
    TableState* table = tables_.Table("#room");
    const std::string before = table->lineCp932.value_or("");
    tables_.SetByOther("#room", topic);
    roundTrip_.SaveTopic(setter, "#room", "");
    table->lineCp932 = "";
    commands_.TopicSetByHand("#room", {setter}, topic, before, now_);
  }

  const DistanceLibrary library_{REAL_LIBRARY_PATH};
  const TriggerTable triggers_ = TriggerTable::Defaults();
  const CommandRoundTrip roundTrip_{library_, triggers_};
  TableStates tables_;
  TableHistory history_;
  OwnCommands commands_{roundTrip_, history_};
  std::int64_t now_ = 1'800'000'000;
};

TEST_F(OwnCommandsTest, WhoMayUndo) {
  const struct {
    const char* name;
    const char* nick;
    bool op;
    const char* shown;
  } rows[] = {
      {"the author", "bob", false, "Orc-5m-Bob"},
      {"the author in another case", "BOB", false, "Orc-5m-Bob"},
      {"an operator", "eve", true, "Orc-5m-Bob"},
      {"somebody else",
       "eve",
       false,
       "Not run: only bob (who made that change) or a channel operator may undo it"},
      {"the author of an older change",
       "ann",
       false,
       "Not run: only bob (who made that change) or a channel operator may undo it"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Say("ann", "!set,Orc-5m-Bob");
    Say("bob", "!left,3,Bob");
    EXPECT_EQ(Shown(Say(row.nick, "!undo", row.op)), row.shown);
  }
}

TEST_F(OwnCommandsTest, UndoThenUndoAgainRedoes) {
  EXPECT_EQ(Shown(Say("gm", "!undo")), "Nothing to undo on #room yet");
  EXPECT_EQ(Shown(Say("gm", "!set,Orc-5m-Bob")), "Orc-5m-Bob");
  EXPECT_EQ(Shown(Say("gm", "!undo")), "Not run: there was no map before that change");
  Say("gm", "!left,3,Bob");
  EXPECT_EQ(Shown(Say("gm", "!undo")), "Orc-5m-Bob");
  EXPECT_EQ(library_.Call(CommandExport::Move, "gm #room look,0"), "TOPIC #room Orc-5m-Bob");
  EXPECT_EQ(Shown(Say("gm", "#取消")), "Orc-2m-Bob");
  EXPECT_EQ(Shown(Say("gm", "!undo")), "Orc-5m-Bob");
  // A map changed where the host did not see it is never undone over.
  library_.Save("gm #room X-1m-Y");
  tables_.SetByOther("#room", "X-1m-Y");
  EXPECT_EQ(Shown(Say("gm", "!undo")),
            "Not run: the map was changed outside the bot since then; nothing safe to undo");
}

TEST_F(OwnCommandsTest, TheTextAfterTheMapStays) {
  tables_.SetByOther("#room", "A-1m-B | round 2");
  library_.Save("gm #room A-1m-B");
  Say("gm", "!right,4,A");
  EXPECT_EQ(Shown(Say("gm", "!undo")), "A-1m-B | round 2");
}

TEST_F(OwnCommandsTest, HandSetTopicThatPushedTheMapOutIsUndone) {
  Say("gm", "!set,Orc-5m-Bob");
  HandSetTopic("ann", "Break, back in 10 minutes");
  EXPECT_EQ(Shown(Say("bob", "!undo")),
            "Not run: only ann (who made that change) or a channel operator may undo it");
  EXPECT_EQ(Shown(Say("ann", "!undo")), "Orc-5m-Bob | Break, back in 10 minutes");
  EXPECT_EQ(Shown(Say("ann", "!right,1,Orc")), "Orc-4m-Bob | Break, back in 10 minutes");
  // A topic without a map over a channel without one is no change.
  HandSetTopic("ann", "Welcome");
  HandSetTopic("ann", "Welcome back");
  ASSERT_NE(history_.book().Find("#room"), nullptr);
  EXPECT_EQ(history_.book().Find("#room")->entries.back().command, "Welcome");
}

TEST_F(OwnCommandsTest, IamFillsTheLabelOfCommandsWithoutOne) {
  Say("gm", "!set,Orc-5m-Alice-5m-Bob");
  const struct {
    const char* nick;
    const char* word;
    const char* shown;
  } rows[] = {
      {"tester", "!iam", "You play nobody in #room yet; choose with !iam,Alice"},
      {"tester", "#自分", "You play nobody in #room yet; choose with #自分,Alice"},
      {"tester", "!iam,Alice", "You play Alice in #room now; a command without a label acts on Alice"},
      {"tester", "!iam", "You play Alice in #room"},
      {"tester", "!left,3", "Orc-2m-Alice-8m-Bob"},
      {"tester", "!left,1,Bob", "Orc-2m-Alice-7m-Bob"},   // a label given wins
      {"tester", "!dist,Bob", "距離:7m"},
      {"other", "!left,1", "Not run: no label was given, so your nick's first two bytes \"ot\" "
                           "were used, and they are not on the map; name a label (e.g. "
                           "!left,5,Bob)"},
      {"TESTER", "!right,1", "Orc-3m-Alice-6m-Bob"},       // the server's case rule
      {"tester", "＃自分，Bob", "You play Bob in #room now; a command without a label acts on Bob"},
      {"tester", "!del", "Orc-3m-Alice"},
      {"tester", "!iam,A,B", "Not run: \"A,B\" cannot be a label (no blank, comma, [ or ]; e.g. "
                             "!iam,Alice)"},
      {"tester", "!iam,[A]", "Not run: \"[A]\" cannot be a label (no blank, comma, [ or ]; e.g. "
                             "!iam,Alice)"},
      {"tester", "!iam", "You play Bob in #room"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(Shown(Say(row.nick, row.word)), row.shown);
  }
  EXPECT_EQ(Shown(Say("tester", "!iam,Alice", false, Language::Japanese), Language::Japanese),
            "#room で Alice を演じます。ラベルを省いたコマンドは Alice に効きます");
}

TEST_F(OwnCommandsTest, ChosenLabelAndChangesFollowANickChange) {
  constexpr std::string_view kTester = "~tester@h1";
  SayAs({"tester", kTester}, "!set,Orc-5m-Alice");
  SayAs({"tester", kTester}, "!iam,Alice");
  SayAs({"tester", kTester}, "!left,2");
  history_.RenameNick("tester", "tessa", kTester, SameNickIgnoringAsciiCase);
  EXPECT_EQ(commands_.ChosenLabel("#room", {"tester"}), "");
  EXPECT_EQ(Shown(SayAs({"tessa", kTester}, "!left,1")), "Orc-2m-Alice");
  history_.RenameNick("tessa", "tess", kTester, SameNickIgnoringAsciiCase);
  EXPECT_EQ(Shown(SayAs({"tess", kTester}, "!undo")), "Orc-3m-Alice");
  // The history names each change by the nick that made it.
  const std::string history = Shown(Say("gm", "!history"));
  EXPECT_TRUE(history.starts_with("tester, 0 s ago: !set,Orc-5m-Alice")) << history;
  EXPECT_NE(history.find("\ntester, 0 s ago: !left,2"), std::string::npos) << history;
  EXPECT_NE(history.find("\ntessa, 0 s ago: !left,1"), std::string::npos) << history;
  EXPECT_NE(history.find("\ntess, 0 s ago: !undo"), std::string::npos) << history;
}

// Whoever takes a player's nick (another connection) takes none of their
// rights: not the undo of their change, not the label they chose, not the
// turn of that label.
TEST_F(OwnCommandsTest, ANickTakenByAnotherConnectionGivesNothing) {
  constexpr std::string_view kDana = "~dana@h1";
  constexpr std::string_view kMallory = "~mallory@h2";
  Say("gm", "!set,Orc-5m-Dana");
  Say("gm", "!order,Dana,Orc", true);
  SayAs({"dana", kDana}, "!iam,Dana");
  SayAs({"dana", kDana}, "!left,2");
  history_.PlayerLeft("", "dana", SameNickIgnoringAsciiCase);
  EXPECT_EQ(Shown(SayAs({"dana", kMallory}, "!undo")),
            "Not run: only dana (who made that change) or a channel operator may undo it");
  EXPECT_EQ(commands_.ChosenLabel("#room", {"dana", kMallory}), "");
  EXPECT_EQ(Shown(SayAs({"dana", kMallory}, "!next")),
            "Not run: only the player of \"Dana\" (who acts now) or a channel operator may do "
            "that");
  // Dana, back under another nick, is still Dana.
  EXPECT_EQ(Shown(SayAs({"dana_", kDana}, "!undo")), "Orc-5m-Dana | R1 >Dana Orc");
}

// Who may pass the turn on, as the front ends ask: the player of the
// acting label is known by !iam, an operator (and the console, which counts
// everyone as one) by `op`.
TEST_F(OwnCommandsTest, WhoMayPassTheTurn) {
  const char* const refused =
      "Not run: only the player of \"Bob\" (who acts now) or a channel operator may do that";
  const struct {
    const char* name;
    const char* nick;
    const char* word;
    bool op;
    const char* shown;
  } rows[] = {
      {"the acting player by !iam", "bob", "!next", false, "Orc-5m-Bob-3m-Ann | R1 Orc Bob >Ann"},
      {"the acting player in another case", "BOB", "!next", false,
       "Orc-5m-Bob-3m-Ann | R1 Orc Bob >Ann"},
      {"the acting player waits", "bob", "!delay", false, "Orc-5m-Bob-3m-Ann | R1 Orc >Ann Bob"},
      {"another player", "ann", "!next", false, refused},
      {"another player's delay", "ann", "!delay", false, refused},
      {"a player without a label", "eve", "!next", false, refused},
      {"the acting player steps back", "bob", "!prev", false,
       "Not run: only a channel operator may change the turn order or end the fight"},
      {"an operator", "gm", "!next", true, "Orc-5m-Bob-3m-Ann | R1 Orc Bob >Ann"},
      {"an operator steps back", "gm", "!prev", true, "Orc-5m-Bob-3m-Ann | R1 >Orc Bob Ann"},
      {"the console (everyone an operator)", "ann", "!turn,Ann", true,
       "Orc-5m-Bob-3m-Ann | R1 Orc Bob >Ann"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Say("gm", "!set,Orc-5m-Bob-3m-Ann");
    Say("bob", "!iam,Bob");
    Say("ann", "!iam,Ann");
    ASSERT_EQ(Shown(Say("gm", "!order,Orc,Bob,Ann", true)), "Orc-5m-Bob-3m-Ann | R1 >Orc Bob Ann");
    ASSERT_EQ(Shown(Say("gm", "!next", true)), "Orc-5m-Bob-3m-Ann | R1 Orc >Bob Ann");
    EXPECT_EQ(Shown(Say(row.nick, row.word, row.op)), row.shown);
  }
}

// A topic found with its order cut to fit: moves keep the segment as it
// is, a map without its labels takes it out instead of leaving it as text.
TEST_F(OwnCommandsTest, AnOrderFoundCutShortStaysWhileItsLabelsDo) {
  library_.Save("gm #room Orc-5m-Bob-3m-Ann");
  tables_.SetByOther("#room", "Orc-5m-Bob-3m-Ann | R2 >Bob \u2026+2 | notes");
  EXPECT_EQ(Shown(Say("gm", "!left,1,Bob")), "Orc-4m-Bob-4m-Ann | R2 >Bob \u2026+2 | notes");
  EXPECT_EQ(Shown(Say("gm", "!del,Bob")), "Orc-8m-Ann | notes");
}

// The whole order of a topic cut to fit is the newest one the history
// holds, when it is the one the topic shows.
TEST_F(OwnCommandsTest, TheHistoryHoldsTheWholeOrderOfATopicCutShort) {
  Say("gm", "!set,Orc-5m-Bob-3m-Ann");
  Say("gm", "!order,Orc,Bob,Ann", true);
  Say("gm", "!next", true);
  const struct {
    const char* name;
    const char* topic;
    std::optional<std::string> whole;
  } rows[] = {
      {"cut short", "Orc-5m-Bob-3m-Ann | R1 >Bob \u2026+2 | notes",
       "Orc-5m-Bob-3m-Ann | R1 Orc >Bob Ann | notes"},
      {"whole already", "Orc-5m-Bob-3m-Ann | R1 Orc >Bob Ann", std::nullopt},
      {"another acting label", "Orc-5m-Bob-3m-Ann | R1 >Ann \u2026+2", std::nullopt},
      {"another round", "Orc-5m-Bob-3m-Ann | R2 >Bob \u2026+2", std::nullopt},
      {"no order", "Orc-5m-Bob-3m-Ann | notes", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(commands_.WithWholeOrder("#room", ReadTopic(row.topic)), row.whole);
  }
}

TEST_F(OwnCommandsTest, HistoryListsTheLastFiveChanges) {
  EXPECT_EQ(Shown(Say("gm", "!history")), "No changes recorded on #room yet");
  Say("ann", "!set,Orc-9m-Bob");
  for (int i = 0; i < 5; ++i) {
    now_ += 30;
    Say("bob", "!left,1,Bob");
  }
  HandSetTopic("ann", "Break");
  now_ += 90;
  EXPECT_EQ(Shown(Say("gm", "!history")),
            "bob, 3 min ago: !left,1,Bob → Orc-7m-Bob\n"
            "bob, 2 min ago: !left,1,Bob → Orc-6m-Bob\n"
            "bob, 2 min ago: !left,1,Bob → Orc-5m-Bob\n"
            "bob, 1 min ago: !left,1,Bob → Orc-4m-Bob\n"
            "ann, 1 min ago: topic \"Break\" → (no map)");
  const std::string japanese = Shown(Say("gm", "#履歴", false, Language::Japanese));
  EXPECT_TRUE(japanese.starts_with("bob (3分前): !left,1,Bob → Orc-7m-Bob\n")) << japanese;
  EXPECT_TRUE(japanese.ends_with("ann (1分前): トピック「Break」 → (距離線なし)")) << japanese;
}

}  // namespace
}  // namespace distline
