#include "host/irc/bot/channel_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/irc/wire/message.h"

namespace distline::irc {
namespace {

ServerSupport SupportWith(const std::string& casemapping) {
  ServerSupport support;
  if (!casemapping.empty()) {
    support.Apply(*ParseMessage(":irc.test 005 distbot CASEMAPPING=" + casemapping + " :ok"));
  }
  return support;
}

// Which channel a name the server sends finds, under each CASEMAPPING.
TEST(ChannelRecords, FindsAChannelAsTheServerComparesNames) {
  struct Row {
    const char* casemapping;  // "" for none announced
    const char* wireName;
    const char* found;        // the channel's name, or nullptr
  };
  const std::vector<Row> rows = {
      {"", "#battle{1}", "#Battle[1]"},
      {"rfc1459", "#BATTLE{1}", "#Battle[1]"},
      {"ascii", "#battle{1}", nullptr},
      {"ascii", "#BATTLE[1]", "#Battle[1]"},
      {"strict-rfc1459", "#battle{1}", "#Battle[1]"},
      {"rfc1459", "#a^", "#A~"},
      {"strict-rfc1459", "#a^", nullptr},
      {"rfc1459", "#room2", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.casemapping) + " " + row.wireName);
    ChannelRecords records;
    records.Add("#Battle[1]", "#Battle[1]");
    records.Add("#A~", "#A~");
    records.Add("#room", "#room");
    const BotChannel* found = records.Find(row.wireName, SupportWith(row.casemapping));
    if (row.found == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->name, row.found);
    }
  }
}

// #Battle[1] and #battle{1} are one channel under rfc1459 and two under
// ascii: a CASEMAPPING that changes once the channels are known (a late
// 005, a reconnect to another server) re-keys every record, and each
// channel's language follows its setting under the new keys.
TEST(ChannelRecords, ACasemappingChangeReKeysEveryRecord) {
  ChannelRecords records;
  BotChannel& upper = records.Add("#Battle[1]", "#Battle[1]");
  BotChannel& lower = records.Add("#battle{1}", "#battle{1}");
  records.SetLanguages({{"#BATTLE{1}", Language::Japanese}});
  struct Row {
    const char* casemapping;
    const BotChannel* forLower;  // what "#battle{1}" finds
    bool upperJapanese;
  };
  const std::vector<Row> rows = {
      {"ascii", &lower, false},
      {"rfc1459", &upper, true},  // one channel: the first configured keeps the key
      {"ascii", &lower, false},
      {"strict-rfc1459", &upper, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.casemapping);
    const ServerSupport support = SupportWith(row.casemapping);
    EXPECT_EQ(records.Find("#battle{1}", support), row.forLower);
    EXPECT_EQ(records.Find("#BATTLE[1]", support), &upper);
    EXPECT_EQ(upper.language == Language::Japanese, row.upperJapanese);
    EXPECT_EQ(lower.language, Language::Japanese);
  }
}

// Invited channels last one connection; the configured ones stay, and are
// found again.
TEST(ChannelRecords, InvitedChannelsAreErasedAndTheRestFoundAgain) {
  ChannelRecords records;
  records.Add("#room", "#room");
  records.Add("#guest", "#guest", true);
  EXPECT_EQ(records.InvitedCount(), 1U);
  records.EraseInvited();
  const ServerSupport support;
  EXPECT_EQ(records.Find("#guest", support), nullptr);
  EXPECT_EQ(records.FindByName("#guest"), nullptr);
  ASSERT_NE(records.Find("#ROOM", support), nullptr);
  EXPECT_EQ(records.FindByName("#room"), records.Find("#ROOM", support));
  EXPECT_EQ(records.InvitedCount(), 0U);
  EXPECT_EQ(records.all().size(), 1U);
}

}  // namespace
}  // namespace distline::irc
