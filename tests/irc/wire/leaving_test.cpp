#include "host/irc/wire/leaving.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/irc/wire/flood_queue.h"

namespace distline::irc {
namespace {

using namespace std::chrono_literals;

TEST(Leaving, WhatWaitsFitsTheTimeWithoutFlooding) {
  const struct {
    std::size_t waiting;
    std::chrono::milliseconds usual;
    std::chrono::milliseconds expected;
  } rows[] = {
      {0, 2000ms, 2000ms},
      {3, 2000ms, 2000ms},    // the usual pace fits
      {5, 2000ms, 2000ms},
      {6, 2000ms, 1666ms},
      {50, 2000ms, 200ms},    // 50 channels' topics in 10 s
      {64, 2000ms, 200ms},    // never quicker: the rest stays behind
      {20, 50ms, 50ms},       // a quick setting stays as quick
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.waiting);
    EXPECT_EQ(LeavingInterval(row.waiting, row.usual, 10s), row.expected);
  }
}

// Before QUIT, the topics go out first and at the leaving pace.
TEST(Leaving, TopicsGoFirstAtTheQuickerPace) {
  FloodQueue::TimePoint now{};
  FloodQueue queue({1, 2000ms, 64}, [&now] { return now; });
  for (const std::string line : {"NOTICE #a :1", "TOPIC #a :A-1m-B", "NOTICE #b :2",
                                  "TOPIC #b :C/D", "NOTICE #a :3"}) {
    const LineTag tag{line.starts_with("TOPIC ") ? LineTag::Kind::Topic : LineTag::Kind::Other,
                      line.substr(line.find('#'), 2)};
    ASSERT_TRUE(queue.Push(line, tag));
  }
  EXPECT_EQ(queue.Count(), 5u);
  EXPECT_EQ(queue.Count(LineTag::Kind::Topic), 2u);
  queue.PutFirst(LineTag::Kind::Topic);
  queue.Hurry(200ms);
  std::vector<std::string> sent;
  for (int step = 0; step < 5; ++step) {
    const auto line = queue.PopReady();
    ASSERT_TRUE(line) << "step " << step;
    sent.push_back(*line);
    now += 200ms;
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"TOPIC #a :A-1m-B", "TOPIC #b :C/D", "NOTICE #a :1",
                                            "NOTICE #b :2", "NOTICE #a :3"}));
  // Hurrying never slows a quicker queue down.
  FloodQueue quick({1, 50ms, 64}, [&now] { return now; });
  quick.Push("a");
  quick.Push("b");
  quick.Hurry(200ms);
  ASSERT_TRUE(quick.PopReady());
  EXPECT_EQ(quick.NextReadyTime(), now + 50ms);
}

}  // namespace
}  // namespace distline::irc
