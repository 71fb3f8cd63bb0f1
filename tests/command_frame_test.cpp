// The command frame and Set: words, fields, the default label, the reply
// buffer, and hostile command texts.
#include "exports_fixture.h"
#include "interface/command_frame.h"

namespace distance {
namespace {

using testing::CallExport;

// Commands read the store: run them in an empty directory of their own.
class CommandFrame : public testing::StoreTest {};

TEST(Set, PublishesTheGivenLineInNormalForm) {
  const struct {
    std::string command, reply;
  } rows[] = {
      {"nick #ch x,A-5m-B", "TOPIC #ch A-5m-B"},
      {"nick #ch x,A/B-3m-C", "TOPIC #ch A/B-3m-C"},
      {"nick #ch x,A-5m-B more words", "TOPIC #ch A-5m-B"},
      {"nick #ch x", "TOPIC #ch "},
      {"nick #ch x,", "TOPIC #ch "},
      {"   nick   #ch    x,A-0m-B  ", "TOPIC #ch A/B"},
      {"nick #ch x,A,B", "TOPIC #ch A,B"},
      {"nick #ch x,A--5m---B-7-C", "TOPIC #ch A-5m-B-7m-C"},
      {"nick #ch x,[A/B]-5m-C", "TOPIC #ch [A/B]-5m-C"},
      {"nick\t#ch x,A y,A-1m-B", "TOPIC x,A A-1m-B"},  // only spaces separate words
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    EXPECT_EQ(CallExport(Set, row.command), row.reply);
  }
}

TEST(WordCutting, CutsTheWordsInPlace) {
  char text[] = "  nick  #ch x,A-5m-B tail";
  char reply[DISTANCE_REPLY_SIZE];
  Set(text, reply);
  EXPECT_STREQ(text + 2, "nick");
  EXPECT_STREQ(text + 8, "#ch");
  EXPECT_STREQ(text + 12, "x,A-5m-B");
  EXPECT_STREQ(text + 21, "tail");
}

TEST(DefaultLabel, TakesTheNicksFirstTwoBytesWithoutSplittingACharacter) {
  const struct {
    std::string nick, label;
  } rows[] = {
      {"abcdef", "ab"},
      {"a", "a"},
      {"\x82\xA0\x82\xA2", "\x82\xA0"},  // あい: the first character
      {"a\x82\xA0", "a"},                // a + あ: never half a character
      {"\x82\xA0", "\x82\xA0"},
      {"\x81-x", "\x81-"},  // a lead byte without a trail byte is a byte of its own
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.nick);
    EXPECT_EQ(DefaultLabel(row.nick), row.label);
  }
}

TEST_F(CommandFrame, ShortOrMissingInputGivesAnEmptyReply) {
  const std::string texts[] = {"", "   ", "nick", "nick #ch", "nick #ch   "};
  const DistanceCommandFunction commands[] = {Set, Move, Add, Delete, Dist, Range, Melee, Release};
  for (const auto& text : texts) {
    for (auto command : commands) {
      SCOPED_TRACE("[" + text + "]");
      EXPECT_EQ(CallExport(command, text), "");
    }
  }
  // Null pointers do nothing.
  char reply[DISTANCE_REPLY_SIZE] = "untouched";
  for (auto command : commands) {
    command(nullptr, reply);
    EXPECT_STREQ(reply, "");
    char text[] = "nick #ch x,A";
    command(text, nullptr);
  }
  Save(nullptr);
}

TEST(ReplyBuffer, AReplyThatDoesNotFitIsEmptyNeverCut) {
  // "TOPIC #ch " is 10 bytes: a line of 4085 bytes just fits 4095.
  const std::string fits(4085, 'A');
  EXPECT_EQ(CallExport(Set, "n #ch x," + fits), "TOPIC #ch " + fits);
  EXPECT_EQ(CallExport(Set, "n #ch x," + fits + "B"), "");
  EXPECT_EQ(CallExport(Set, "n #ch x," + std::string(1 << 20, 'A')), "");
}

TEST_F(CommandFrame, HostileTextsStayInsideTheBuffer) {
  std::string everyByte;
  for (int byte = 1; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  const std::string texts[] = {
      "n #ch x," + everyByte,
      "n " + everyByte + " x,A",
      "n #ch ,,,,,,,,,,,,",
      "n #ch x,99999999999999999999,A",
      "n #ch x,-99999999999999999999,A",
      "n #ch " + std::string(100000, '-'),
      "n #ch x,[[[[]]]]]-[-]-/-/-//--[",
  };
  const DistanceCommandFunction commands[] = {Set, Move, Add, Delete, Dist, Range, Melee, Release};
  for (const auto& text : texts) {
    for (auto command : commands) CallExport(command, text);  // checks the buffer itself
  }
}

}  // namespace
}  // namespace distance
