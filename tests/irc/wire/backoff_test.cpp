#include "host/irc/wire/backoff.h"

#include <gtest/gtest.h>

namespace distline::irc {
namespace {

using namespace std::chrono_literals;

TEST(IrcBackoff, DoublesUpToTheCeilingWithJitter) {
  double draw = 0.0;
  Backoff backoff({1000ms, 5000ms}, [&draw] { return draw; });
  // The smallest draw waits half the step, the largest almost all of it.
  EXPECT_EQ(backoff.Next(), 500ms);
  EXPECT_EQ(backoff.Next(), 1000ms);
  draw = 0.999;
  EXPECT_EQ(backoff.Next(), 3998ms);
  EXPECT_EQ(backoff.Next(), 4997ms);  // the step stops at 5 s
  EXPECT_EQ(backoff.Next(), 4997ms);
  backoff.Reset();
  EXPECT_EQ(backoff.Next(), 999ms);
}

TEST(IrcBackoff, RandomOutsideTheRangeIsClamped) {
  Backoff backoff({1000ms, 1000ms}, [] { return 7.0; });
  EXPECT_EQ(backoff.Next(), 1000ms);
}

}  // namespace
}  // namespace distline::irc
