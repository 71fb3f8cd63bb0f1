#include "host/core/topic_map.h"

#include <gtest/gtest.h>

namespace distline {
namespace {

// Ordinary topics that an earlier bot took for maps and rewrote, and the
// maps the library writes.
TEST(TopicMap, OnlyAWordWrittenLikeAMapIsAMap) {
  const struct {
    const char* topic;
    const char* ownLine;  // the channel's newest line, published by the host
    const char* map;      // what TopicMap finds; "" for an ordinary topic
  } rows[] = {
      // maps
      {"A-5m-B", "", "A-5m-B"},
      {"Orc-5m-Bob | round 2", "", "Orc-5m-Bob"},
      {"A/B", "", "A/B"},
      {"A-5m-[B/C]-2m-D", "", "A-5m-[B/C]-2m-D"},
      {"[A/B]-10m-C", "", "[A/B]-10m-C"},
      {"[A/B]/C", "", "[A/B]/C"},
      {"A-0m-B", "", "A-0m-B"},
      {"Orc-5m-1", "", "Orc-5m-1"},  // a numbered label beside a named one
      {"アリス-5m-ボブ", "", "アリス-5m-ボブ"},
      {"\x83\x41-5m-\x83\x7B", "", "\x83\x41-5m-\x83\x7B"},  // CP932 bytes
      {"  A-5m-B  x", "", "A-5m-B"},
      // the table of topics taken for maps before
      {"https://example.org/wiki - Curse of the Orc, session 12", "", ""},
      {"2026-12-18 next session", "", ""},
      {"Sci-fi one-shot tonight", "", ""},
      {"Co-op night: bring snacks", "", ""},
      {"24/7 roleplay, rules at http://example.org", "", ""},
      // every label a number: dates, scores
      {"3-5m-2", "", ""},
      {"1/2", "", ""},
      // gaps, brackets and labels that do not read
      {"A-5-B", "", ""},
      {"A-m-B", "", ""},
      {"A-5m", "", ""},
      {"A-5m-", "", ""},
      {"-5m-B", "", ""},
      {"A--5m-B", "", ""},
      {"A//B", "", ""},
      {"A/", "", ""},
      {"A-5m-B/", "", ""},
      {"[A/B", "", ""},
      {"A/B]", "", ""},
      {"[A/[B]]", "", ""},
      {"[]-5m-A", "", ""},
      {"A[B]-5m-C", "", ""},
      {"[A-5m-B]", "", ""},   // a gap inside a group
      {"[A/B]", "", "[A/B]"},  // two characters in melee
      {"[A]", "", ""},
      {"Orc", "", ""},        // one label
      {"Welcome-back", "", ""},
      {"", "", ""},
      {"   ", "", ""},
      // the host's own newest line is its map, whatever it looks like
      {"3-5m-2 | round 2", "3-5m-2", "3-5m-2"},
      {"24/7 roleplay", "24/7", "24/7"},
      {"24/7 roleplay", "3-5m-2", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.topic);
    EXPECT_EQ(TopicMap(row.topic, row.ownLine), row.map);
  }
}

TEST(TopicMap, TextTypedAfterSetFollowsTheNewMap) {
  const struct {
    const char* typed;
    const char* oldTopic;
    const char* oldLine;
    const char* topic;
  } rows[] = {
      {" | round 2", "A-1m-B | round 1", "A-1m-B", "Orc-5m-Bob | round 2"},
      {"| round 2", "", "", "Orc-5m-Bob | round 2"},
      {"  round 2  ", "A-1m-B", "A-1m-B", "Orc-5m-Bob round 2"},
      // an ordinary topic is never lost: it stays behind
      {" | round 2", "Welcome to the battle", "", "Orc-5m-Bob | round 2 | Welcome to the battle"},
      {"   ", "Welcome", "", "Orc-5m-Bob | Welcome"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    EXPECT_EQ(TopicWithTypedText("Orc-5m-Bob", row.typed, row.oldTopic, row.oldLine), row.topic);
  }
}

}  // namespace
}  // namespace distline
