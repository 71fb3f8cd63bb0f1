/*
 * Tests of TableStates, which keeps per channel the topic the channel shows, the lines the host
 * published and still awaits as echoes, and the newest of these. Published adds an awaited line.
 * EchoedBack settles an echo of the host's own line, SetByOther takes in somebody else's topic,
 * and RollBack and ForgetAwaited drop what is awaited. Overdue lists the channels whose oldest
 * awaited line has waited past a limit. The tests check that channels stay apart and that both the
 * channels and the awaited lines are bounded.
 */
#include "host/core/table_state.h"

#include <gtest/gtest.h>

namespace distline {
namespace {

using namespace std::chrono_literals;
using TimePoint = TableStates::TimePoint;

// The overdue limit used below: a line counts as overdue only once more than 30s have passed, so
// start+30s lists nothing and start+31s lists the channel.
constexpr auto kLimit = 30s;

TEST(TableStates, UnknownChannelHasNoTopic) {
  const TableStates topics;
  EXPECT_EQ(topics.Newest("#room"), std::nullopt);
  EXPECT_EQ(topics.Shown("#room"), std::nullopt);
  EXPECT_FALSE(topics.Awaits("#room"));
}

TEST(TableStates, PublishedLineIsNewestBeforeItIsShown) {
  TableStates topics;
  topics.SetByOther("#room", "A-5m-B | Friday");
  topics.Published("#room", "A-4m-B | Friday", "wire 1", TimePoint{}, false);
  EXPECT_EQ(topics.Newest("#room"), "A-4m-B | Friday");
  EXPECT_EQ(topics.Shown("#room"), "A-5m-B | Friday");
  EXPECT_TRUE(topics.Awaits("#room"));
  EXPECT_EQ(topics.Newest("#hall"), std::nullopt) << "channels are apart";
}

TEST(TableStates, OwnEchoes) {
  struct Row {
    const char* name;
    std::vector<std::string> published;  // echo texts, in order
    bool lastReplacedWaiting;
    std::string echo;
    OwnEcho verdict;
    bool stillAwaits;
    std::string newest;
  };
  const std::vector<Row> rows = {
      {"the newest comes back", {"1", "2"}, false, "2", OwnEcho::Awaited, false, "2"},
      {"an older one comes back: newer still awaited", {"1", "2"}, false, "1",
       OwnEcho::Awaited, true, "2"},
      {"a replaced line never comes back; its echo is treated as older", {"1", "2"}, true, "1",
       OwnEcho::Awaited, true, "2"},
      {"one of ours no longer awaited, nothing newer on its way", {}, false, "9",
       OwnEcho::Unawaited, false, "9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TableStates topics;
    topics.SetByOther("#room", "0");
    for (std::size_t i = 0; i < row.published.size(); ++i) {
      // Only the last published line of a row is marked as replacing a waiting one, and only when
      // the row asks for it.
      const bool replaces = row.lastReplacedWaiting && i + 1 == row.published.size();
      topics.Published("#room", row.published[i], row.published[i], TimePoint{}, replaces);
    }
    // The echo's text is passed as both arguments, matching how each line was published with the
    // same text twice.
    EXPECT_EQ(topics.EchoedBack("#room", row.echo, row.echo), row.verdict);
    EXPECT_EQ(topics.Awaits("#room"), row.stillAwaits);
    EXPECT_EQ(topics.Newest("#room"), row.newest);
    EXPECT_EQ(topics.Shown("#room"), row.echo);
  }
}

TEST(TableStates, SomebodyElsesTopicWins) {
  TableStates topics;
  topics.Published("#room", "A-4m-B", "A-4m-B", TimePoint{}, false);
  topics.SetByOther("#room", "C-1m-D");
  EXPECT_FALSE(topics.Awaits("#room"));
  EXPECT_EQ(topics.Newest("#room"), "C-1m-D");
  // Our line went out before theirs but the server took it after: the
  // channel shows ours, so it is the newest again.
  EXPECT_EQ(topics.EchoedBack("#room", "A-4m-B", "A-4m-B"), OwnEcho::Unawaited);
  EXPECT_EQ(topics.Newest("#room"), "A-4m-B");
}

TEST(TableStates, OverdueCountsFromPublishingOrLeavingTheQueue) {
  TableStates topics;
  const TimePoint start{};
  topics.Published("#room", "1", "1", start, false);
  topics.Published("#hall", "1", "1", start, false);
  // #hall's clock restarts here, so it is due only after 50s+30s; at 81s both channels are listed.
  topics.StillWaiting("#hall", start + 50s);  // it left the queue only then
  EXPECT_TRUE(topics.Overdue(start + kLimit, kLimit).empty());
  EXPECT_EQ(topics.Overdue(start + kLimit + 1s, kLimit), std::vector<std::string>{"#room"});
  EXPECT_EQ(topics.Overdue(start + 81s, kLimit), (std::vector<std::string>{"#hall", "#room"}));
}

// The time counts from the oldest line still awaited: once it is back, the
// next one's time counts; a line given up or overridden is no longer due.
TEST(TableStates, OverdueFollowsTheOldestLineStillAwaited) {
  TableStates topics;
  const TimePoint start{};
  topics.Published("#room", "1", "1", start, false);
  topics.Published("#room", "2", "2", start + 20s, false);
  topics.Published("#hall", "1", "1", start, false);
  topics.EchoedBack("#room", "1", "1");
  EXPECT_EQ(topics.Overdue(start + kLimit + 1s, kLimit), std::vector<std::string>{"#hall"});
  EXPECT_EQ(topics.Overdue(start + 20s + kLimit + 1s, kLimit),
            (std::vector<std::string>{"#hall", "#room"}));
  // Rolling back #room and the other user's topic for #hall leave nothing awaited, so nothing is
  // overdue at the same instant.
  topics.RollBack("#room");
  topics.SetByOther("#hall", "A-5m-B");
  EXPECT_TRUE(topics.Overdue(start + 20s + kLimit + 1s, kLimit).empty());
}

TEST(TableStates, RollBackReturnsToWhatTheChannelShows) {
  TableStates topics;
  EXPECT_EQ(topics.RollBack("#room"), std::nullopt) << "nothing awaited";
  topics.SetByOther("#room", "A-5m-B");
  topics.Published("#room", "A-4m-B", "A-4m-B", TimePoint{}, false);
  topics.Published("#room", "A-3m-B", "A-3m-B", TimePoint{}, false);
  EXPECT_EQ(topics.RollBack("#room"), "A-5m-B");
  EXPECT_EQ(topics.Newest("#room"), "A-5m-B");
  // The second RollBack finds nothing awaited, since the first one dropped every awaited line.
  EXPECT_EQ(topics.RollBack("#room"), std::nullopt) << "told once";
}

TEST(TableStates, ForgetAwaitedKeepsTheTopics) {
  TableStates topics;
  topics.Published("#room", "A-4m-B", "A-4m-B", TimePoint{}, false);
  // Clears the awaited lines of every channel, but Newest still reports the last published line.
  topics.ForgetAwaited();
  EXPECT_FALSE(topics.Awaits("#room"));
  EXPECT_EQ(topics.Newest("#room"), "A-4m-B");
  EXPECT_TRUE(topics.Overdue(TimePoint{} + 1h, kLimit).empty());
}

TEST(TableStates, BoundedInChannelsAndAwaitedLines) {
  TableStates topics;
  for (std::size_t i = 0; i < TableStates::kMaxChannels + 10; ++i) {
    topics.SetByOther("#c" + std::to_string(i), "A-1m-B");
  }
  EXPECT_EQ(topics.Newest("#c0"), "A-1m-B");
  // Once the bound is reached, further channels are not kept: #c0 stays, and the channel numbered
  // kMaxChannels has no topic.
  EXPECT_EQ(topics.Newest("#c" + std::to_string(TableStates::kMaxChannels)), std::nullopt);
  // Publishing 10 more lines than kMaxAwaited makes the oldest ones drop out of the awaited list.
  for (std::size_t i = 0; i < TableStates::kMaxAwaited + 10; ++i) {
    topics.Published("#c0", std::to_string(i), std::to_string(i), TimePoint{}, false);
  }
  // The oldest awaited lines were let go: their echoes count as older ones.
  EXPECT_EQ(topics.EchoedBack("#c0", "0", "0"), OwnEcho::Awaited);
  EXPECT_TRUE(topics.Awaits("#c0"));
}

}  // namespace
}  // namespace distline
