// What the web page learns from the IRC connection.
#include "host/irc/web_feed.h"

#include <gtest/gtest.h>

namespace distline::irc {
namespace {

// Members are built in declaration order, so board_, codec_ and sent_ exist before feed_ takes
// them; the send callback records each outgoing line in sent_, and the clock is fixed one second
// past the epoch so results never depend on the real time.
class WebFeedTest : public ::testing::Test {
 protected:
  WebFeedTest()
      : codec_(WireEncoding::Utf8),
        feed_(board_, codec_, [this](std::string line) { sent_.push_back(std::move(line)); },
              [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1)); }) {
    // With this nick, lines from ":distbot!d@h" are the connection's own: its JOIN draws the MODE
    // query checked below.
    server_.nick = "distbot";
  }

  // The parse result is dereferenced unchecked, so every line a test hears must parse.
  void Hear(std::string_view line) { feed_.Receive(*ParseMessage(line), server_); }

  // "hidden", or the line and who changed it last.
  std::string Shown(std::string_view channel) {
    const auto* snapshot = board_.Visible(channel);
    // Visible gives null while the channel is hidden, e.g. before its modes are known or while +s
    // or +p is set.
    if (snapshot == nullptr) return "hidden";
    // An unknown setter leaves a trailing space, as in "A-5m-Bob by ".
    return snapshot->line + " by " + snapshot->changedBy;
  }

  web::ChannelBoard board_;
  WireCodec codec_;
  std::vector<std::string> sent_;
  WebFeed feed_;
  ServerState server_;
};

TEST_F(WebFeedTest, FollowsTopicsAndCreditsThePlayer) {
  Hear(":distbot!d@h JOIN #room");
  EXPECT_EQ(sent_, std::vector<std::string>{"MODE #room"});
  Hear(":irc.test 332 distbot #room :A-5m-Bob");
  EXPECT_EQ(Shown("#room"), "hidden") << "until its modes are known";
  Hear(":irc.test 324 distbot #room +nt");
  EXPECT_EQ(Shown("#room"), "A-5m-Bob by ");
  // The 333 reply credits only the nick part of "dave!d@h", and a topic learned this way adds no
  // history entry.
  Hear(":irc.test 333 distbot #room dave!d@h 1765767600");
  EXPECT_EQ(Shown("#room"), "A-5m-Bob by dave");
  EXPECT_TRUE(board_.Visible("#room")->history.empty());

  feed_.Publishing("#room", "alice", "!left,3,Bob", "A-2m-Bob");
  Hear(":distbot!d@h TOPIC #room :A-2m-Bob");
  EXPECT_EQ(Shown("#room"), "A-2m-Bob by alice");
  EXPECT_EQ(board_.Visible("#room")->history.back().what, "!left,3,Bob");

  // A topic set by hand, with words after the map.
  Hear(":carol!c@h TOPIC #room :C-3m-D | Friday 20:00");
  // Only the map before " | " is shown; the words after it are dropped.
  EXPECT_EQ(Shown("#room"), "C-3m-D by carol");
  // Our own topic that no command of ours published.
  Hear(":distbot!d@h TOPIC #room :E-1m-F");
  EXPECT_EQ(Shown("#room"), "E-1m-F by distbot");
  // Topics that hold no map, though their first words have "-" or "/".
  for (const char* ordinary : {"welcome", "https://example.org/wiki - Curse of the Orc",
                               "2026-12-18 next session", "Sci-fi one-shot", "24/7 roleplay"}) {
    SCOPED_TRACE(ordinary);
    Hear(std::string(":carol!c@h TOPIC #room :") + ordinary);
    // A topic with no map shows an empty line and takes the channel out of VisibleWithMap.
    EXPECT_EQ(Shown("#room"), " by carol");
    EXPECT_TRUE(board_.VisibleWithMap().empty());
  }
}

TEST_F(WebFeedTest, SecretAndPrivateChannelsAreHidden) {
  const struct {
    const char* line;
    const char* shown;
  } rows[] = {
      {":distbot!d@h JOIN #room", "hidden"},
      {":irc.test 332 distbot #room :A-5m-B", "hidden"},
      {":op!o@h MODE #room -s", "hidden"},  // before the answer to MODE: not known yet
      {":irc.test 324 distbot #room +nst", "hidden"},
      {":op!o@h MODE #room -s+o tester", "A-5m-B by "},
      {":op!o@h MODE #room +p", "hidden"},
      {":op!o@h MODE #room -p+k key", "A-5m-B by "},
      {":op!o@h KICK #room distbot :bye", "hidden"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    Hear(row.line);
    EXPECT_EQ(Shown("#room"), row.shown);
  }
}

TEST_F(WebFeedTest, ATopicTheEncodingCannotReadChangesNothing) {
  Hear(":distbot!d@h JOIN #room");
  Hear(":irc.test 324 distbot #room +n");
  Hear(":carol!c@h TOPIC #room :A-5m-B");
  // The bytes are not valid UTF-8, so decoding fails and the earlier topic and its setter stay
  // shown.
  Hear(":carol!c@h TOPIC #room :\xFF\xFE-1m-C");
  EXPECT_EQ(Shown("#room"), "A-5m-B by carol");
}

}  // namespace
}  // namespace distline::irc
