/*
 * Tests the byte-budget helpers. MaxTopicBytes picks the tightest of three limits: the relayed
 * TOPIC line, the 332 reply a joining client gets, and TOPICLEN. MaxRelayedText is what is left of
 * 510 bytes after a relayed line's overhead. SplitToFit cuts UTF-8 text into pieces whose encoded
 * size stays under a byte limit, choosing the longest run each time. JoinToFit packs whole items
 * with a separator.
 */
#include "host/irc/wire/line_budget.h"

#include <gtest/gtest.h>

#include "host/irc/wire/wire_codec.h"

namespace distline::irc {
namespace {

TEST(IrcLineBudget, TopicLimitIsTheTightestOfLineAndTopicLen) {
  struct Row {
    const char* name;
    TopicEcho echo;
    std::string channel;
    std::size_t expected;
  };
  // The bot's full prefix as other clients see it on a relayed TOPIC.
  const std::string prefix = "distbot!~distbot@127.0.0.1";  // 26 bytes
  const std::vector<Row> rows = {
      // ":" + 26 + " TOPIC " + 5 + " :" = 41 bytes around the topic.
      {"relayed line is tighter than TOPICLEN", {prefix, "irc.x", "distbot", 490}, "#room", 469},
      {"TOPICLEN is tighter", {prefix, "irc.x", "distbot", 300}, "#room", 300},
      {"no TOPICLEN announced", {prefix, "irc.x", "distbot", std::nullopt}, "#room", 469},
      {"a long channel name costs its bytes",
       {prefix, "irc.x", "distbot", 490}, "#" + std::string(49, 'c'), 424},
      // ":" + 60 + " 332 " + 7 + " " + 5 + " :" = 81 bytes on a join.
      {"join reply with a long server name is tighter",
       {prefix, std::string(60, 's'), "distbot", 490}, "#room", 429},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Row one: 510 - 41 = 469, which is under 490. A 50-byte channel name costs 45 more bytes than
    // "#room", giving 424. A 60-byte server name makes the 332 line cost 81 bytes, giving 429.
    EXPECT_EQ(MaxTopicBytes(row.echo, row.channel), row.expected);
  }
}

TEST(IrcLineBudget, RelayedTextNeverUnderflows) {
  // ":" + 5 + " " + 6 + " " + 2 + " :" = 18 bytes of overhead.
  EXPECT_EQ(MaxRelayedText("n!u@h", "NOTICE", "#r"), 510u - 18u);
  // A prefix longer than the whole line gives 0 instead of wrapping around.
  EXPECT_EQ(MaxRelayedText(std::string(600, 'p'), "NOTICE", "#r"), 0u);
}

TEST(IrcSplitToFit, Iso2022JpPiecesEachEndInAscii) {
  const WireCodec codec(WireEncoding::Iso2022Jp);
  // Each piece pays 6 bytes of escapes, which leaves room for three 2-byte characters. Ten
  // characters therefore split 3 + 3 + 3 + 1.
  const auto pieces = SplitToFit("アイウエオカキクケコ", 12, codec);
  // ESC $ B, two bytes a character, ESC ( B: three characters fit 12 bytes.
  ASSERT_EQ(pieces.size(), 4u);
  for (const std::string& piece : pieces) {
    EXPECT_LE(piece.size(), 12u);
    EXPECT_TRUE(piece.ends_with("\x1B(B"));
  }
  EXPECT_EQ(codec.Decode(pieces[0]) + codec.Decode(pieces[1]) + codec.Decode(pieces[2]) +
                codec.Decode(pieces[3]),
            "アイウエオカキクケコ");
}

TEST(IrcSplitToFit, TakesTheLongestRunThatFitsEachTime) {
  const WireCodec utf8(WireEncoding::Utf8);
  const struct {
    const char* name;
    std::string text;
    std::size_t maxBytes;
    std::vector<std::string> pieces;
  } rows[] = {
      {"empty", "", 5, {}},
      {"fits whole", "abc", 5, {"abc"}},
      {"cut between characters", "aあいb", 5, {"aあ", "いb"}},
      {"a character too wide alone is dropped", "ab漢c", 2, {"ab", "c"}},
      {"nothing fits", "漢字", 2, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // In UTF-8, "aあ" is 4 bytes and adding い would make 7, so the cut falls there. A 3-byte 漢 can
    // never fit in 2 bytes, so it is dropped instead of raising an error.
    EXPECT_EQ(SplitToFit(row.text, row.maxBytes, utf8), row.pieces);
  }
}

TEST(IrcSplitToFit, LongTextComesBackWholeInFullPieces) {
  const WireCodec codec(WireEncoding::Iso2022Jp);
  std::string text;
  // Every seventh character is ASCII, so the encoding switches modes inside pieces as well as at
  // their ends.
  for (int i = 0; i < 3000; ++i) text += i % 7 == 0 ? "a" : "ア";
  const auto pieces = SplitToFit(text, 400, codec);
  std::string joined;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_LE(pieces[i].size(), 400u);
    // The next character would add at most 8 bytes: two escapes and itself.
    if (i + 1 < pieces.size()) {
      // Only the last piece may be short. Each earlier piece must be nearly full, which shows the
      // split is greedy.
      EXPECT_GT(pieces[i].size(), 392u) << "piece " << i;
    }
    joined += codec.Decode(pieces[i]);
  }
  EXPECT_EQ(joined, text);
}

TEST(IrcSplitToFit, RefusesTextTheEncodingLacks) {
  const WireCodec codec(WireEncoding::Iso2022Jp);
  // A character the encoding cannot carry throws EncodingError even when it would not fit the
  // limit anyway. Dropping a too-wide character does not hide the encoding error.
  EXPECT_THROW(SplitToFit("ab😀", 400, codec), EncodingError);
  EXPECT_THROW(SplitToFit("😀", 2, codec), EncodingError);
}

TEST(IrcJoinToFit, CutsOnlyBetweenItems) {
  const WireCodec codec(WireEncoding::Utf8);
  // "aa | bb" is exactly 7 bytes. Adding " | cc" would pass the limit, so "cc" starts a new piece.
  EXPECT_EQ(JoinToFit({"aa", "bb", "cc"}, " | ", 7, codec),
            (std::vector<std::string>{"aa | bb", "cc"}));
  // An item longer than the limit is kept whole in a piece of its own. It is neither cut nor
  // dropped.
  EXPECT_EQ(JoinToFit({"aaaaaaaaaa", "b"}, " | ", 7, codec),
            (std::vector<std::string>{"aaaaaaaaaa", "b"}));
  EXPECT_TRUE(JoinToFit({}, " | ", 7, codec).empty());
}

}  // namespace
}  // namespace distline::irc
