// What the web page learns from the IRC connection beyond the topics.
#include "host/irc/bot/web_feed.h"

#include <gtest/gtest.h>

namespace distline::irc {
namespace {

class WebFeedTest : public ::testing::Test {
 protected:
  WebFeedTest()
      : feed_(board_, channels_, [this](std::string line) { sent_.push_back(std::move(line)); }) {
    server_.nick = "distbot";
    channels_.Add("#room", "#room");
  }

  void Hear(std::string_view line) { feed_.Receive(*ParseMessage(line), server_); }

  // "hidden", or the line and who changed it last.
  std::string Shown(std::string_view channel) {
    const auto* snapshot = board_.Visible(channel);
    if (snapshot == nullptr) return "hidden";
    return snapshot->line + " by " + snapshot->changedBy;
  }

  web::TableBoard board_;
  ChannelRecords channels_;
  std::vector<std::string> sent_;
  WebFeed feed_;
  ServerState server_;
};

TEST_F(WebFeedTest, SecretAndPrivateChannelsAreHidden) {
  const struct {
    const char* line;
    const char* shown;
  } rows[] = {
      {":distbot!d@h JOIN #room", "hidden"},
      {":op!o@h MODE #room -s", "hidden"},  // before the answer to MODE: not known yet
      {":irc.test 324 distbot #room +nst", "hidden"},
      {":op!o@h MODE #room -s+o tester", "A-5m-B by "},
      {":op!o@h MODE #room +p", "hidden"},
      {":op!o@h MODE #room -p+k key", "A-5m-B by "},
      {":op!o@h KICK #room distbot :bye", "hidden"},
  };
  // The topic found on joining, as the bot raises it.
  board_.Changed("#room", {"A-5m-B", ""}, "", "", {});
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    Hear(row.line);
    EXPECT_EQ(Shown("#room"), row.shown);
  }
  EXPECT_EQ(sent_, std::vector<std::string>{"MODE #room"}) << "asked after the join";
}

// The modes reach the channel's record, and the page its configured
// name, as the server folds names: #battle{1} is #Battle[1] under rfc1459
// and another channel under ascii.
TEST_F(WebFeedTest, ModesFindTheChannelAsTheServerFoldsItsName) {
  const struct {
    const char* casemapping;
    const char* shown;
  } rows[] = {
      {"rfc1459", "A-5m-B by "},
      {"ascii", "hidden"},
  };
  channels_.Add("#Battle[1]", "#Battle[1]");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.casemapping);
    server_.support.Apply(*ParseMessage(":irc.test 005 distbot CASEMAPPING=" +
                                        std::string(row.casemapping) + " :ok"));
    feed_.Disconnected();
    board_.Changed("#Battle[1]", {"A-5m-B", ""}, "", "", {});
    Hear(":irc.test 324 distbot #BATTLE{1} +nt");
    EXPECT_EQ(Shown("#battle{1}"), row.shown);
    EXPECT_EQ(Shown("#Battle[1]"), row.shown);
  }
}

}  // namespace
}  // namespace distline::irc
