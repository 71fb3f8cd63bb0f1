/*
 * Tests Keepalive, which tracks how long the server has been silent. Check(time) answers None,
 * SendPing or GiveUp. NextCheck says when Check is next due. Heard restarts the silence.
 */
#include "host/irc/wire/keepalive.h"

#include <gtest/gtest.h>

namespace distline::irc {
namespace {

using namespace std::chrono_literals;

TEST(IrcKeepalive, PingsOnceThenGivesUp) {
  const Keepalive::TimePoint start{};
  // A ping goes out after 60 s of silence. The client gives up 180 s after the last thing heard,
  // not 180 s after the ping.
  Keepalive keepalive({60s, 180s}, start);
  EXPECT_EQ(keepalive.NextCheck(), start + 60s);
  EXPECT_EQ(keepalive.Check(start + 59s), KeepaliveAction::None);
  EXPECT_EQ(keepalive.Check(start + 60s), KeepaliveAction::SendPing);
  EXPECT_EQ(keepalive.Check(start + 61s), KeepaliveAction::None);
  EXPECT_EQ(keepalive.NextCheck(), start + 180s);
  EXPECT_EQ(keepalive.Check(start + 180s), KeepaliveAction::GiveUp);
}

TEST(IrcKeepalive, AnythingHeardStartsTheSilenceAgain) {
  const Keepalive::TimePoint start{};
  Keepalive keepalive({60s, 180s}, start);
  // A late Check still pings once. Heard at 100 s moves the ping to 160 s and giving up to 280 s,
  // so 279 s is still None.
  EXPECT_EQ(keepalive.Check(start + 70s), KeepaliveAction::SendPing);
  keepalive.Heard(start + 100s);
  EXPECT_EQ(keepalive.NextCheck(), start + 160s);
  EXPECT_EQ(keepalive.Check(start + 170s), KeepaliveAction::SendPing);
  EXPECT_EQ(keepalive.Check(start + 279s), KeepaliveAction::None);
}

}  // namespace
}  // namespace distline::irc
