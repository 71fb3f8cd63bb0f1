/*
 * Tests how ChannelBoard decides which channels the web page shows, how it reports shown or hidden
 * changes to a listener, and how it caps each channel's history. It also tests RequestRate's burst
 * per address. Channel names are matched without regard to ASCII case, as #ROOM, #Room and #room
 * show.
 */
#include "host/web/channel_board.h"

#include <gtest/gtest.h>

#include "host/web/request_rate.h"

namespace distline::web {
namespace {

TEST(ChannelBoard, ShowsOnlyChannelsKnownNotToBeSecret) {
  // "#Staff" is given at construction, and the board keeps that channel hidden even once it is
  // known not to be secret.
  ChannelBoard board({"#Staff"});
  std::vector<std::string> heard;
  board.Listen([&heard](const ChannelSnapshot& channel) {
    heard.push_back(channel.name + (channel.hidden ? " hidden" : " shown"));
  });
  const auto now = std::chrono::system_clock::now();

  board.Changed("#room", "A-5m-B", "alice", "!set,A-5m-B", now);
  EXPECT_EQ(board.Visible("#room"), nullptr) << "modes not known yet";
  board.SetSecret("#ROOM", false);
  ASSERT_NE(board.Visible("#Room"), nullptr);
  EXPECT_EQ(board.Visible("#room")->changedBy, "alice");

  board.Changed("#staff", "X-1m-Y", "gm", "", now);
  board.SetSecret("#staff", false);
  EXPECT_EQ(board.Visible("#staff"), nullptr) << "listed in web-hide";

  board.SetSecret("#room", true);
  EXPECT_EQ(board.Visible("#room"), nullptr);
  EXPECT_TRUE(board.VisibleWithMap().empty());
  // Only two calls were heard: Changed on a channel not yet shown and anything about #staff called
  // nothing.
  EXPECT_EQ(heard, (std::vector<std::string>{"#room shown", "#room hidden"}));
}

TEST(ChannelBoard, KeepsABoundedHistoryOfChanges) {
  ChannelBoard board;
  board.SetSecret("#room", false);
  const auto now = std::chrono::system_clock::now();
  board.Changed("#room", "A-1m-B", "", "", now);  // shown at the start: no change
  // This makes kHistoryKept+5 changes, numbered 2 to kHistoryKept+6. The oldest are dropped so the
  // newest kHistoryKept remain.
  for (std::size_t i = 0; i < kHistoryKept + 5; ++i) {
    board.Changed("#room", "A-" + std::to_string(i + 2) + "m-B", "bob", "!right,1,B", now);
  }
  const ChannelSnapshot* room = board.Visible("#room");
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->history.size(), kHistoryKept);
  EXPECT_EQ(room->history.back().line, "A-" + std::to_string(kHistoryKept + 6) + "m-B");
}

TEST(RequestRate, AllowsABurstThenTheRate) {
  RequestRate rate;
  const auto start = RequestRate::Clock::now();
  int allowed = 0;
  // All 1000 calls share one instant, so nothing refills and only the burst passes.
  for (int i = 0; i < 1000; ++i) allowed += rate.Allow("192.0.2.1", start) ? 1 : 0;
  EXPECT_EQ(allowed, static_cast<int>(kRequestBurst));
  EXPECT_TRUE(rate.Allow("192.0.2.2", start)) << "another address has its own bucket";
  // One second later, at least one request is allowed again.
  EXPECT_TRUE(rate.Allow("192.0.2.1", start + std::chrono::seconds(1)));
}

}  // namespace
}  // namespace distline::web
