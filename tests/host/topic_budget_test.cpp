// A topic with a turn order within the bytes the channel's topic holds: the
// order's labels go before anything is refused; the map and the players'
// text are never cut.
#include "host/core/topic_budget.h"

#include <gtest/gtest.h>

namespace distline {
namespace {

TEST(TopicBudget, LabelsOfTheOrderGoBeforeTheTopicIsRefused) {
  // 31 bytes of map, " | ", and 23 of order: 57 bytes.
  const std::string map = "Orc-5m-Bob-3m-Ann-1m-Eve-1m-Kim";
  const std::string fight = map + " | R2 Orc >Bob Ann Eve Kim";
  // アリス-5m-ボブボブ: 18 bytes of map in CP932, 25 in UTF-8.
  const std::string japanese = "アリス-5m-ボブボブ | R1 >アリス ボブボブ";
  const struct {
    const char* name;
    std::string topic;
    std::size_t maxBytes;
    WireLength length;
    std::optional<std::string> fitted;
  } rows[] = {
      {"fits whole", fight, 57, Utf8WireLength, fight},
      {"the last labels go first", fight, 56, Utf8WireLength, map + " | R2 Orc >Bob Ann …+2"},
      {"then all after the acting one", fight, 52, Utf8WireLength, map + " | R2 Orc >Bob …+3"},
      {"then those before it", fight, 48, Utf8WireLength, map + " | R2 >Bob …+4"},
      {"not even the acting one alone fits: refused", fight, 44, Utf8WireLength, std::nullopt},
      {"the players' text stays whole", fight + " | notes", 64, Utf8WireLength,
       map + " | R2 Orc >Bob Ann …+2 | notes"},
      {"a topic without an order is not cut", map + " | a long note", 40, Utf8WireLength,
       std::nullopt},
      {"an order cut already is not cut again", map + " | R2 Orc >Bob …+3", 48, Utf8WireLength,
       std::nullopt},
      {"two bytes a kana in CP932: fits whole", japanese, 40, Cp932WireLength, japanese},
      {"three in UTF-8: the last label goes", japanese, 47, Utf8WireLength,
       "アリス-5m-ボブボブ | R1 >アリス …+1"},
      {"three in UTF-8: not even that fits", japanese, 46, Utf8WireLength, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto fitted = TopicWithinBudget(row.topic, "", row.maxBytes, row.length);
    EXPECT_EQ(fitted, row.fitted);
    if (fitted) {
      EXPECT_LE(row.length(*fitted), row.maxBytes);
    }
  }
}

}  // namespace
}  // namespace distline
