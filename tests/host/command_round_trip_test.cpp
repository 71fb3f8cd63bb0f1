#include "host/core/command_round_trip.h"
#include "host/core/text_catalogue.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/host/fake_library.h"

namespace distline {
namespace {

const std::string kLook = "Move gm #room " + std::string(kStoredLineQuery);

// The store holds A-5m-B for #room and keeps nothing it is given; every
// command answers A-10m-B.
class CommandRoundTripTest : public testing::Test {
 protected:
  CommandRoundTripTest() {
    library_.stored["#room"] = "A-5m-B";
    library_.reply = "TOPIC #room A-10m-B";
    library_.forgetful = true;
  }

  // Every call, reads of the stored line among them.
  std::vector<std::string> Calls() const { return library_.Written(true); }

  FakeLibrary library_;
  TriggerTable triggers_ = TriggerTable::Defaults();
  CommandRoundTrip roundTrip_{library_, triggers_};
};

TEST_F(CommandRoundTripTest, OnlyATriggerWithUsableTextReachesTheLibrary) {
  using Kind = CommandResult::Kind;
  const struct {
    const char* nick;
    const char* word;
    Kind kind;
    std::vector<std::string> calls;
  } rows[] = {
      {"gm", "!set,A-10m-B", Kind::Publish, {std::string(kLook), "Set gm #room !set,A-10m-B"}},
      {"gm", "!left,5,A", Kind::Publish, {std::string(kLook), "Move gm #room \x23\x8D\xB6,5,A"}},
      {"gm", "!left,5,Z", Kind::Refused, {std::string(kLook)}},  // Z is not on the map
      // What an input method types in full width reads as ASCII.
      {"gm", "＃左，５、A", Kind::Publish, {std::string(kLook), "Move gm #room \x23\x8D\xB6,5,A"}},
      {"gm", "!right，＋５ｍ，A", Kind::Publish,
       {std::string(kLook), "Move gm #room !right,+5m,A"}},
      {"gm", "hello", Kind::NoTrigger, {}},
      {"gm", "!add,5,😀", Kind::Unmappable, {}},
      {"g m", "!set,A-5m-B", Kind::Unusable, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    library_.all.clear();
    const CommandResult result = roundTrip_.Run(row.nick, "#room", row.word);
    EXPECT_EQ(result.kind, row.kind);
    EXPECT_EQ(result.problem.empty(), row.kind != Kind::Unmappable && row.kind != Kind::Unusable);
    EXPECT_EQ(Calls(), row.calls);
  }
  EXPECT_TRUE(library_.saves.empty());
}

// A number that does not read as one is quoted as the player typed it.
TEST_F(CommandRoundTripTest, ARefusalQuotesTheNumberAsTyped) {
  const CommandResult result = roundTrip_.Run("gm", "#room", "＃左，５ｘ，A");
  ASSERT_EQ(result.kind, CommandResult::Kind::Refused);
  EXPECT_EQ(result.refusal->reason, Refusal::Reason::NotANumber);
  EXPECT_EQ(result.refusal->word, "#左");
  EXPECT_EQ(result.refusal->subject, "５ｘ");
}

TEST_F(CommandRoundTripTest, TheReplyComesBackTyped) {
  library_.reply = "NOTICE #room \x8B\x97\x97\xA3:15m";
  const CommandResult result = roundTrip_.Run("pc", "#room", "!dist,A,B");
  EXPECT_EQ(result.command, CommandExport::Dist);
  EXPECT_EQ(result.reply.kind, ReplyKind::Notice);
  EXPECT_EQ(result.reply.TextCp932(), "\x8B\x97\x97\xA3:15m");
  EXPECT_EQ(result.reply.TextUtf8(), "距離:15m");
}

TEST_F(CommandRoundTripTest, SaveTopicPassesTheTopicBytesUnchanged) {
  roundTrip_.SaveTopic("gm", "#部屋", "\x83\x53-5m-B");
  roundTrip_.SaveTopic("gm", "#room", "");
  EXPECT_EQ(library_.saves,
            (std::vector<std::string>{"gm #\x95\x94\x89\xAE \x83\x53-5m-B", "gm #room "}));
}

TEST_F(CommandRoundTripTest, StoredLineIsAMoveByNothing) {
  const Reply reply = roundTrip_.StoredLine("gm", "#room");
  EXPECT_EQ(Calls(), std::vector<std::string>{std::string(kLook)});
  EXPECT_EQ(reply.TextUtf8(), "A-5m-B");
}

// With the channel's table, the store is asked for the newest map once;
// after that a command is checked against the table and crosses into the
// library only for itself.
TEST_F(CommandRoundTripTest, TheTableSparesTheReadBeforeEachCommand) {
  library_.reply = "NOTICE #room \x8B\x97\x97\xA3:5m";
  TableState table;
  // A query whose answer found its labels needs no line: one call.
  EXPECT_EQ(roundTrip_.Run("gm", "#room", "!dist,A,B", &table).kind, CommandResult::Kind::Replied);
  EXPECT_EQ(Calls(), std::vector<std::string>{"Dist gm #room !dist,A,B"});
  EXPECT_FALSE(table.lineCp932);
  // An answer of 0 m may be a missing label: the line is read to tell.
  library_.all.clear();
  library_.reply = "NOTICE #room \x8B\x97\x97\xA3:0m";
  const CommandResult missing = roundTrip_.Run("gm", "#room", "!dist,A,Z", &table);
  EXPECT_EQ(missing.kind, CommandResult::Kind::Refused);
  EXPECT_EQ(RefusalText(*missing.refusal, triggers_, Language::English), "Not run: \"Z\" is not on the map");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Dist gm #room !dist,A,Z", std::string(kLook)}));
  EXPECT_EQ(table.lineCp932, "A-5m-B");
  EXPECT_EQ(table.newest, "A-5m-B") << "the stored line stands for an unknown topic";
  // Once the table knows the line, no command reads it again.
  library_.all.clear();
  library_.reply = "NOTICE #room \x8B\x97\x97\xA3:5m";
  EXPECT_EQ(roundTrip_.Run("gm", "#room", "!dist,A,B", &table).kind, CommandResult::Kind::Replied);
  EXPECT_EQ(roundTrip_.Run("gm", "#room", "!dist,A,Z", &table).kind, CommandResult::Kind::Refused);
  EXPECT_EQ(Calls(), std::vector<std::string>{"Dist gm #room !dist,A,B"});
}

// The same 0 m with both labels on the map is the library's answer.
TEST_F(CommandRoundTripTest, ANoughtAnswerWithItsLabelsOnTheMapIsGiven) {
  library_.reply = "NOTICE #room \x8B\x97\x97\xA3:0m";
  TableState table;
  const CommandResult result = roundTrip_.Run("gm", "#room", "!dist,A,A", &table);
  EXPECT_EQ(result.kind, CommandResult::Kind::Replied);
  EXPECT_EQ(result.reply.cp932, library_.reply);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Dist gm #room !dist,A,A", std::string(kLook)}));
}

// A published line is saved and read back once; when the store does not
// give back what it was given, the line must not be published.
TEST_F(CommandRoundTripTest, KeepConfirmsTheWriteByReadingItBack) {
  const CommandResult result = roundTrip_.Run("gm", "#room", "!left,5,A");
  ASSERT_EQ(result.kind, CommandResult::Kind::Publish);
  library_.all.clear();
  const KeepResult lost = roundTrip_.Keep("gm", "#room", result);  // the fake store keeps A-5m-B
  EXPECT_FALSE(lost.stored);
  EXPECT_EQ(library_.saves, std::vector<std::string>{"gm #room A-10m-B"});
  EXPECT_EQ(Calls(), std::vector<std::string>{std::string(kLook)});
  library_.stored["#room"] = "A-10m-B";
  EXPECT_TRUE(roundTrip_.Keep("gm", "#room", result).stored);
}

// A map of one label is never handed to Save: the store would drop it.
TEST_F(CommandRoundTripTest, AMapOfOneLabelIsWithheldBeforeSave) {
  library_.reply = "TOPIC #room A";
  const CommandResult result = roundTrip_.Run("gm", "#room", "!del,B");
  EXPECT_EQ(result.kind, CommandResult::Kind::Withheld);
  EXPECT_EQ(result.withheld, Withheld::OneLabel);
}

}  // namespace
}  // namespace distline
