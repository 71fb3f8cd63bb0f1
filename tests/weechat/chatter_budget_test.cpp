#include "host/weechat/chatter_budget.h"

#include <gtest/gtest.h>

namespace distline::weechat {
namespace {

using Clock = ChatterBudget::Clock;

TEST(ChatterBudget, AllowsAFewLinesPerTargetAndWindow) {
  ChatterBudget budget;
  const Clock::time_point start{};
  for (std::size_t i = 0; i < ChatterBudget::kLinesPerWindow; ++i) {
    EXPECT_TRUE(budget.Allow("player alice", start));
  }
  EXPECT_FALSE(budget.Allow("player alice", start + std::chrono::seconds(1)));
  // Another target has its own budget; a new window a fresh one.
  EXPECT_TRUE(budget.Allow("player bob", start));
  EXPECT_TRUE(budget.Allow("player alice", start + ChatterBudget::kWindow));
}

TEST(ChatterBudget, RemembersABoundedNumberOfTargets) {
  ChatterBudget budget;
  const Clock::time_point start{};
  for (std::size_t i = 0; i < ChatterBudget::kLinesPerWindow; ++i) budget.Allow("first", start);
  ASSERT_FALSE(budget.Allow("first", start));
  for (std::size_t i = 0; i < ChatterBudget::kMaxTargets; ++i) {
    budget.Allow("target " + std::to_string(i), start + std::chrono::seconds(1));
  }
  // The oldest window was forgotten to make room.
  EXPECT_TRUE(budget.Allow("first", start + std::chrono::seconds(2)));
}

}  // namespace
}  // namespace distline::weechat
