#include "host/core/command_round_trip.h"

#include <gtest/gtest.h>

#include <vector>

namespace distline {
namespace {

constexpr std::string_view kLook = "Move gm #room look,0";

// A library that records every call and answers with `reply`; a move by 0
// metres, which asks for the stored line, it answers with `stored`.
class RecordingLibrary : public DistanceCalls {
 public:
  std::string Call(CommandExport command, std::string_view text) const override {
    calls.emplace_back(std::string(ExportName(command)) + " " + std::string(text));
    return text.ends_with(" look,0") ? "TOPIC #room " + stored : reply;
  }
  void Save(std::string_view text) const override { saves.emplace_back(text); }

  std::string stored = "A-5m-B";
  std::string reply = "TOPIC #room A-10m-B";
  mutable std::vector<std::string> calls;
  mutable std::vector<std::string> saves;
};

class CommandRoundTripTest : public testing::Test {
 protected:
  RecordingLibrary library_;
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
      {"gm", "!left,5,A", Kind::Publish,
       {std::string(kLook), "Move gm #room \x23\x8D\xB6,5,A"}},
      {"gm", "!left,5,Z", Kind::Refused, {std::string(kLook)}},  // Z is not on the map
      {"gm", "hello", Kind::NoTrigger, {}},
      {"gm", "!add,5,😀", Kind::Unmappable, {}},
      {"g m", "!set,A-5m-B", Kind::Unusable, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    library_.calls.clear();
    const CommandResult result = roundTrip_.Run(row.nick, "#room", row.word);
    EXPECT_EQ(result.kind, row.kind);
    EXPECT_EQ(result.problem.empty(), row.kind != Kind::Unmappable && row.kind != Kind::Unusable);
    EXPECT_EQ(library_.calls, row.calls);
  }
  EXPECT_TRUE(library_.saves.empty());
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
  EXPECT_EQ(library_.saves, (std::vector<std::string>{"gm #\x95\x94\x89\xAE \x83\x53-5m-B",
                                                      "gm #room "}));
}

TEST_F(CommandRoundTripTest, StoredLineIsAMoveByNothing) {
  const Reply reply = roundTrip_.StoredLine("gm", "#room");
  EXPECT_EQ(library_.calls, std::vector<std::string>{std::string(kLook)});
  EXPECT_EQ(reply.TextUtf8(), "A-5m-B");
}

// The map is the topic's first word between spaces; what follows it is
// kept behind a new map, and a topic without a map is kept whole.
TEST(TopicWords, TheMapIsTheFirstWordBetweenSpaces) {
  const struct {
    const char* topic;
    const char* map;
    const char* afterMap;    // TextAfterMap(topic, true)
    const char* withoutMap;  // TextAfterMap(topic, false)
  } rows[] = {
      {"A-5m-B | Friday", "A-5m-B", " | Friday", " | A-5m-B | Friday"},
      {"  A-5m-B  x", "A-5m-B", "  x", " | A-5m-B  x"},
      {"A-5m-B", "A-5m-B", "", " | A-5m-B"},
      {"A-5m-B\tx y", "A-5m-B\tx", " y", " | A-5m-B\tx y"},  // a tab is no separator
      {"\tA-5m-B", "\tA-5m-B", "", " | \tA-5m-B"},
      {"   ", "", "", ""},
      {"", "", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.topic);
    EXPECT_EQ(MapWord(row.topic), row.map);
    EXPECT_EQ(TextAfterMap(row.topic, true), row.afterMap);
    EXPECT_EQ(TextAfterMap(row.topic, false), row.withoutMap);
  }
}

}  // namespace
}  // namespace distline
