#include "host/weechat/channel_list.h"

#include <gtest/gtest.h>

namespace distline::weechat {
namespace {

TEST(ChannelList, ReadsTheSetting) {
  struct Row {
    std::string setting;
    std::vector<PlayedChannel> channels;
    std::size_t problems;
  };
  const std::vector<Row> rows = {
      {"", {}, 0},
      {" , ,", {}, 0},
      {"libera.#battle", {{"libera", "#battle"}}, 0},
      {" a.#x , b.#y ", {{"a", "#x"}, {"b", "#y"}}, 0},
      // A server name with dots of its own; a channel with a dot.
      {"irc.example.net.#a.b", {{"irc.example.net", "#a.b"}}, 0},
      {"local.#戦場", {{"local", "#戦場"}}, 0},
      {"#battle", {}, 1},             // no server
      {"libera.battle", {}, 1},       // no channel prefix
      {"libera.#a=b", {}, 1},         // a name the store cannot key
      {"libera.#a;b", {}, 1},         // a name WeeChat's send request cannot carry
      {"a.#x,a.#X", {{"a", "#x"}}, 0},  // the same channel twice
      // One store keys a channel's line by its name alone.
      {"a.#x,b.#X", {{"a", "#x"}}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting);
    const ChannelList list = ReadChannelList(row.setting);
    EXPECT_EQ(list.channels, row.channels);
    EXPECT_EQ(list.problems.size(), row.problems);
  }
}

TEST(ChannelList, WritesWhatItReads) {
  const std::vector<PlayedChannel> channels = {{"libera", "#battle"}, {"local", "#戦場"}};
  EXPECT_EQ(WriteChannelList(channels), "libera.#battle,local.#戦場");
  EXPECT_EQ(ReadChannelList(WriteChannelList(channels)).channels, channels);
}

TEST(ChannelList, HasABound) {
  std::string setting;
  for (std::size_t i = 0; i <= kMaxPlayedChannels; ++i) setting += "s.#c" + std::to_string(i) + ",";
  const ChannelList list = ReadChannelList(setting);
  EXPECT_EQ(list.channels.size(), kMaxPlayedChannels);
  EXPECT_EQ(list.problems.size(), 1u);
}

TEST(ChannelList, FindsAChannelWithoutRegardToCase) {
  const std::vector<PlayedChannel> channels = {{"Libera", "#Battle"}};
  EXPECT_NE(FindPlayed(channels, "libera", "#battle"), nullptr);
  EXPECT_EQ(FindPlayed(channels, "other", "#battle"), nullptr);
}

}  // namespace
}  // namespace distline::weechat
