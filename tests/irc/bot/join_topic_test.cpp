#include "host/irc/bot/join_topic.h"

#include <gtest/gtest.h>

namespace distline::irc {
namespace {

TEST(JoinTopic, TheNewerStoredLineGoesOutAgain) {
  const struct {
    const char* shown;
    const char* stored;
    std::optional<std::string> publish;
  } rows[] = {
      {"Orc-4m-Bob | round 2", "Orc-6m-Bob", "Orc-6m-Bob | round 2"},
      {"Orc-4m-Bob", "Orc-6m-Bob", "Orc-6m-Bob"},
      {"Orc-6m-Bob | round 2", "Orc-6m-Bob", std::nullopt},  // the channel is up to date
      {"Orc-4m-Bob", "", std::nullopt},                      // nothing stored
      {"", "Orc-6m-Bob", "Orc-6m-Bob"},                      // the bot's topic was emptied
      {"3-5m-2 | x", "3-5m-2", std::nullopt},                // its own line, whatever it reads like
      {"Welcome", "Orc-6m-Bob", "Orc-6m-Bob | Welcome"},     // no map shown: kept behind
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown);
    EXPECT_EQ(TopicToRepublish(row.shown, row.stored), row.publish);
  }
}

TEST(JoinTopic, AChannelMadeWhileTheBotWasAwayIsNew) {
  const struct {
    const char* created;
    bool afresh;
  } rows[] = {
      {"1765000100", true},
      {"1765000001", true},
      {"1765000000", true},  // the second of the last contact: the bot was in the old one
      {"1764999999", false},
      {"1764000000", false},
      {"", false},
      {"soon", false},
      {"1765000100x", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.created);
    EXPECT_EQ(MadeWhileAway(row.created, 1765000000), row.afresh);
  }
}

}  // namespace
}  // namespace distline::irc
