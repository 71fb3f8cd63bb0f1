/*
 * Checks how a line from the library is read. SplitReply cuts the line at its first two blanks
 * into verb, channel and text, and later blanks stay in the text. ReadReply names the kind from
 * the verb, keeps the CP932 bytes as given and offers the text in UTF-8.
 */
#include "host/core/reply.h"

#include <gtest/gtest.h>

namespace distline {
namespace {

TEST(Reply, SplitsVerbChannelAndText) {
  const struct {
    const char* line;
    const char* verb;
    const char* channel;
    const char* text;
  } rows[] = {
      {"", "", "", ""},
      {"TOPIC", "TOPIC", "", ""},
      {"TOPIC #room", "TOPIC", "#room", ""},
      {"TOPIC #room A-5m-B", "TOPIC", "#room", "A-5m-B"},
      {"NOTICE #room \x94\xCD\x88\xCD:A B", "NOTICE", "#room", "\x94\xCD\x88\xCD:A B"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const ReplyParts parts = SplitReply(row.line);
    EXPECT_EQ(parts.verb, row.verb);
    EXPECT_EQ(parts.channel, row.channel);
    EXPECT_EQ(parts.text, row.text);
  }
}

TEST(Reply, ReadsTheKindAndBothEncodings) {
  const struct {
    const char* line;
    ReplyKind kind;
    const char* utf8Text;
    bool exact;
  } rows[] = {
      {"", ReplyKind::Nothing, "", true},
      {"TOPIC #room A-5m-B", ReplyKind::Topic, "A-5m-B", true},
      {"NOTICE #room \x8B\x97\x97\xA3:15m", ReplyKind::Notice, "距離:15m", true},
      {"PRIVMSG #room hello", ReplyKind::Unknown, "hello", true},
      // A default label cut in the middle of a two-byte character.
      {"TOPIC #room A-5m-a\x82", ReplyKind::Topic, "A-5m-a?", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const Reply reply = ReadReply(row.line);
    EXPECT_EQ(reply.kind, row.kind);
    EXPECT_EQ(reply.cp932, row.line);
    EXPECT_EQ(reply.TextUtf8(), row.utf8Text);
    // A byte that cannot be converted becomes ? in the UTF-8 text and leaves a non-empty problem.
    // Every line that converts fully must leave the problem empty.
    EXPECT_EQ(reply.problem.empty(), row.exact) << reply.problem;
  }
}

}  // namespace
}  // namespace distline
