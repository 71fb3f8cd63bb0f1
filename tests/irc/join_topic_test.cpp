#include "host/irc/join_topic.h"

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

}  // namespace
}  // namespace distline::irc
