// The server's topic lines read into the shown-topic event.
#include "host/irc/bot/topic_lines.h"

#include <gtest/gtest.h>

namespace distline::irc {
namespace {

// A head shaped like a map is taken as the map. A head that is not map-shaped counts only when it
// equals the channel's own line; otherwise the whole topic becomes the tail and the map stays
// empty.
TEST(TopicLines, ATopicIsReadWithTheChannelsOwnLine) {
  // The UTF-8 codec makes "\xFF\xFE" unreadable, which marks the row unreadable.
  const WireCodec codec(WireEncoding::Utf8);
  const struct {
    const char* wire;
    const char* ownLineCp932;
    bool readable;
    Topic parts;
  } rows[] = {
      {"Orc-5m-Bob | round 2", "", true, {"Orc-5m-Bob", "round 2"}},
      {"3-5m-2 | round 2", "3-5m-2", true, {"3-5m-2", "round 2"}},
      {"3-5m-2 | round 2", "", true, {"", "3-5m-2 | round 2"}},
      // a tail the network's encoding cannot read does not cost the map
      {"Orc-5m-Bob | \xFF\xFE", "", false, {"Orc-5m-Bob", ""}},
      {"\xFF\xFE-1m-C", "", false, {"", ""}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.wire);
    const ShownTopic shown =
        ReadShownTopic(ShownTopic::Source::Other, "#room", row.wire, row.ownLineCp932, codec);
    EXPECT_EQ(shown.channel, "#room");
    EXPECT_EQ(shown.readable, row.readable);
    // The full topic text is kept only when it reads cleanly; the parts may still hold a readable
    // map.
    EXPECT_EQ(shown.topic, row.readable ? row.wire : "");
    EXPECT_EQ(shown.parts, row.parts);
  }
}

// A 333 reply yields a setter only with a readable nick and a positive, all-digit timestamp. A
// nick given without "!user@host" is taken whole. A missing, zero, negative or trailing-junk time
// gives nothing.
TEST(TopicLines, TheSetterIsReadOnlyWhenTheLineSaysWhoAndWhen) {
  const WireCodec codec(WireEncoding::Utf8);
  const struct {
    const char* line;
    const char* who;  // "" for nothing read
  } rows[] = {
      {":irc.test 333 distbot #room alice!al@h 1765767600", "alice"},
      {":irc.test 333 distbot #room alice 1765767600", "alice"},  // a nick alone
      {":irc.test 333 distbot #room alice!al@h 0", ""},
      {":irc.test 333 distbot #room alice!al@h -5", ""},
      {":irc.test 333 distbot #room alice!al@h soon", ""},
      {":irc.test 333 distbot #room alice!al@h 1765767600x", ""},
      {":irc.test 333 distbot #room alice!al@h", ""},
      {":irc.test 333 distbot #room \xFF!al@h 1765767600", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    // The topic text passed in, not the 333 line, supplies the parts, split at " | ".
    const auto setter =
        ReadTopicSetter(*ParseMessage(row.line), "#room", "A-5m-B | x", "", codec);
    if (*row.who == '\0') {
      EXPECT_FALSE(setter.has_value());
      continue;
    }
    ASSERT_TRUE(setter.has_value());
    EXPECT_EQ(setter->who, row.who);
    EXPECT_EQ(setter->source, ShownTopic::Source::Found);
    EXPECT_EQ(setter->parts, (Topic{"A-5m-B", "x"}));
    // The timestamp is read as seconds since the epoch.
    EXPECT_EQ(setter->when, std::chrono::system_clock::from_time_t(1765767600));
  }
}

}  // namespace
}  // namespace distline::irc
