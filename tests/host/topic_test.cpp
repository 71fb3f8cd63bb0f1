#include "host/core/topic.h"

#include <gtest/gtest.h>

namespace distline {
namespace {

// A topic read into its map and the text behind it, composed back, and
// behind a new map. The map is the first word between spaces (a tab is
// part of a word); what follows it stays byte for byte.
TEST(Topic, ReadsAndComposesTheMapAndTheTextBehindIt) {
  const struct {
    const char* topic;
    const char* ownLine;   // the channel's newest line, published by the host
    Topic read;
    const char* composed;  // ComposeTopic(read)
    const char* newMap;    // ComposeTopic({"X-1m-Y", read.rest})
  } rows[] = {
      // a map with text behind it, and without
      {"Orc-5m-Bob | round 2", "", {"Orc-5m-Bob", "round 2"}, "Orc-5m-Bob | round 2",
       "X-1m-Y | round 2"},
      {"A-5m-B", "", {"A-5m-B", ""}, "A-5m-B", "X-1m-Y"},
      {"A-5m-B | Friday | 20:00", "", {"A-5m-B", "Friday | 20:00"}, "A-5m-B | Friday | 20:00",
       "X-1m-Y | Friday | 20:00"},
      // text behind the map without the bar stays as it was typed
      {"  A-5m-B  x", "", {"A-5m-B", "  x"}, "A-5m-B  x", "X-1m-Y  x"},
      {"A-5m-B\tx y", "", {"A-5m-B\tx", " y"}, "A-5m-B\tx y", "X-1m-Y y"},
      {"\tA-5m-B", "", {"\tA-5m-B", ""}, "\tA-5m-B", "X-1m-Y"},
      {"A-5m-B |  x", "", {"A-5m-B", " |  x"}, "A-5m-B |  x", "X-1m-Y |  x"},
      {"A-5m-B | ", "", {"A-5m-B", " | "}, "A-5m-B | ", "X-1m-Y | "},
      {"A-5m-B |x", "", {"A-5m-B", " |x"}, "A-5m-B |x", "X-1m-Y |x"},
      // ordinary text: kept whole behind a new map
      {"Welcome all", "", {"", "Welcome all"}, "Welcome all", "X-1m-Y | Welcome all"},
      {"  24/7 roleplay", "", {"", "24/7 roleplay"}, "24/7 roleplay", "X-1m-Y | 24/7 roleplay"},
      {"| round 2", "", {"", "| round 2"}, "| round 2", "X-1m-Y | | round 2"},
      {"   ", "", {"", ""}, "", "X-1m-Y"},
      {"", "", {"", ""}, "", "X-1m-Y"},
      // a first word CP932 cannot write is no map (the store could not keep it)
      {"Orc\u202e-5m-Bob | round 2", "", {"", "Orc\u202e-5m-Bob | round 2"},
       "Orc\u202e-5m-Bob | round 2", "X-1m-Y | Orc\u202e-5m-Bob | round 2"},
      {"\u200b-5m-\u200b", "", {"", "\u200b-5m-\u200b"}, "\u200b-5m-\u200b",
       "X-1m-Y | \u200b-5m-\u200b"},
      {"アリス-5m-ボブ | 2", "", {"アリス-5m-ボブ", "2"}, "アリス-5m-ボブ | 2", "X-1m-Y | 2"},
      // the host's own line is its map whatever it looks like
      {"3-5m-2 | x", "3-5m-2", {"3-5m-2", "x"}, "3-5m-2 | x", "X-1m-Y | x"},
      {"3-5m-2 | x", "", {"", "3-5m-2 | x"}, "3-5m-2 | x", "X-1m-Y | 3-5m-2 | x"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.topic);
    const Topic read = ReadTopic(row.topic, row.ownLine);
    EXPECT_EQ(read.map, row.read.map);
    EXPECT_EQ(read.rest, row.read.rest);
    EXPECT_EQ(ComposeTopic(read), row.composed);
    EXPECT_EQ(ComposeTopic({"X-1m-Y", read.rest}), row.newMap);
    EXPECT_EQ(ReadTopic(ComposeTopic(read), row.ownLine), read) << "composed, it reads the same";
  }
}

// Ordinary topics that an earlier bot took for maps and rewrote, and the
// maps the library writes.
TEST(Topic, OnlyAWordWrittenLikeAMapIsAMap) {
  const struct {
    const char* topic;
    const char* ownLine;  // the channel's newest line, published by the host
    const char* map;      // the map ReadTopic finds; "" for an ordinary topic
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
    EXPECT_EQ(ReadTopic(row.topic, row.ownLine).map, row.map);
  }
  // The grammar looks at ASCII bytes only, so a map in CP932 bytes reads
  // as one as well.
  EXPECT_TRUE(ReadsAsMap("\x83\x41-5m-\x83\x7B"));
}

TEST(Topic, TextTypedAfterSetFollowsTheNewMap) {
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
      // the turn order stays before the typed text, with the labels still there
      {" | round 2", "Orc-1m-Bob | R2 Orc >Bob | round 1", "Orc-1m-Bob",
       "Orc-5m-Bob | R2 Orc >Bob | round 2"},
      {" | round 2", "Orc-1m-Ann-1m-Bob | R1 Orc >Ann Bob", "Orc-1m-Ann-1m-Bob",
       "Orc-5m-Bob | R1 Orc >Bob | round 2"},
      {" | round 2", "A-1m-B | R1 >A B", "A-1m-B", "Orc-5m-Bob | round 2"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    EXPECT_EQ(ComposeTopic(TopicWithTypedText("Orc-5m-Bob", row.typed,
                                              ReadTopic(row.oldTopic, row.oldLine))),
              row.topic);
  }
}

// The order's segment belongs to the map in front of it: it is read only
// when every label it shows is on that map, and a new map keeps the order
// of the labels still on it.
TEST(Topic, TheTurnOrderFollowsTheMap) {
  const struct {
    const char* topic;
    const char* newMap;
    const char* newTopic;  // the new map's topic, the order kept
    const char* text;      // the players' text after the order
  } rows[] = {
      {"Orc-5m-Bob-3m-Ann | R2 Orc >Bob Ann | notes", "Orc-2m-Bob-3m-Ann",
       "Orc-2m-Bob-3m-Ann | R2 Orc >Bob Ann | notes", "notes"},
      // the acting label leaves: the turn passes to the next one
      {"Orc-5m-Bob-3m-Ann | R2 Orc >Bob Ann", "Orc-8m-Ann", "Orc-8m-Ann | R2 Orc >Ann", ""},
      // the last acting one leaves: the next round starts
      {"Orc-5m-Bob-3m-Ann | R2 Orc Bob >Ann", "Orc-5m-Bob", "Orc-5m-Bob | R3 >Orc Bob", ""},
      // the last label of the order leaves: the order ends
      {"Orc-5m-Bob | R1 >Bob | x", "Orc-5m-Eve", "Orc-5m-Eve | x", "x"},
      // labels in CP932 characters
      {"オーク-5m-ボブ | R1 >オーク ボブ", "オーク/ボブ", "オーク/ボブ | R1 >オーク ボブ", ""},
      // text that looks like a segment but names no label of the map
      {"Orc-5m-Bob | R2 >me", "Orc-1m-Bob", "Orc-1m-Bob | R2 >me", "R2 >me"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.topic);
    const Topic old = ReadTopic(row.topic);
    EXPECT_EQ(TextAfterOrder(old), row.text);
    const Topic next{row.newMap, TextAfterOrder(old)};
    EXPECT_EQ(ComposeTopic(WithOrder(next, OrderOnNewMap(old, row.newMap))), row.newTopic);
  }
}

TEST(Topic, AnOrderCutShortIsNoWholeOrder) {
  const Topic topic = ReadTopic("Orc-5m-Bob-3m-Ann | R2 >Bob …+2 | notes");
  ASSERT_TRUE(TurnSegmentOf(topic).has_value());
  EXPECT_EQ(TurnSegmentOf(topic)->segment.leftOut, 2U);
  EXPECT_FALSE(WholeOrderOf(topic).has_value());
  EXPECT_EQ(TextAfterOrder(topic), "notes");
  EXPECT_EQ(OrderText(OrderFromText("R2 Orc >Bob Ann")), "R2 Orc >Bob Ann");
  EXPECT_FALSE(OrderFromText("R2 >Bob …+2").has_value());
  EXPECT_FALSE(OrderFromText("R2 Orc >Bob | notes").has_value());
  EXPECT_EQ(OrderText(std::nullopt), "");
}

}  // namespace
}  // namespace distline
