/*
 * Tests both directions of line framing. LineFramer collects bytes through Append and hands back
 * complete lines through NextLine. It accepts CRLF or a bare LF, skips blank lines, and drops
 * lines whose text passes 510 bytes, even when they arrive across several reads; tags do not count
 * toward that limit. FrameLine appends CRLF to an outgoing line only if the line has no CR, LF or
 * NUL and is at most 510 bytes. WhyNotFramed gives the reason for a refusal, or an empty string.
 */
#include "host/irc/wire/line_framer.h"

#include <gtest/gtest.h>

#include <vector>

namespace distline::irc {
namespace {

// Pulls lines until NextLine comes back empty. A partial tail stays buffered.
std::vector<std::string> Drain(LineFramer& framer) {
  std::vector<std::string> lines;
  while (auto line = framer.NextLine()) lines.push_back(*line);
  return lines;
}

TEST(IrcLineFramer, SplitsOnLineEnds) {
  struct Row {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
  };
  const std::vector<Row> rows = {
      {"one line", {"PING :x\r\n"}, {"PING :x"}},
      {"two in one read", {"A\r\nB\r\n"}, {"A", "B"}},
      {"split across reads", {"PRIV", "MSG #r :hi\r", "\n"}, {"PRIVMSG #r :hi"}},
      {"bare LF", {"A\nB\n"}, {"A", "B"}},
      {"incomplete line waits", {"A\r\nB"}, {"A"}},
      {"blank lines skipped", {"\r\n\r\nA\r\n"}, {"A"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LineFramer framer;
    for (const std::string& chunk : row.chunks) framer.Append(chunk);
    EXPECT_EQ(Drain(framer), row.lines);
  }
}

TEST(IrcLineFramer, DropsOverlongLinesWhole) {
  const std::string longest(510, 'x');
  LineFramer framer;
  framer.Append(longest + "\r\n");
  // The 511-byte line is dropped, but AFTER in the same chunk is still read, so dropping picks up
  // again at the next line end.
  framer.Append(std::string(511, 'y') + "\r\nAFTER\r\n");
  // An over-long line arriving in pieces is dropped too.
  framer.Append(std::string(400, 'z'));
  // By now 800 bytes of z have arrived with no line end. The framer has to remember it is inside
  // an over-long line and discard up to the CRLF.
  framer.Append(std::string(400, 'z'));
  framer.Append("z\r\nLAST\r\n");
  EXPECT_EQ(Drain(framer), (std::vector<std::string>{longest, "AFTER", "LAST"}));
}

TEST(IrcLineFramer, TagsMayExceedTheTextLimit) {
  // About a thousand bytes of tags with short text: the 510-byte limit applies only to the part
  // after the tags.
  const std::string tagged = "@t=" + std::string(1000, 'v') + " PING :x";
  LineFramer framer;
  framer.Append(tagged + "\r\n");
  EXPECT_EQ(Drain(framer), std::vector<std::string>{tagged});
}

TEST(IrcFrameLine, ClosesValidLinesOnly) {
  EXPECT_EQ(FrameLine("PONG :x"), "PONG :x\r\n");
  EXPECT_EQ(FrameLine(std::string(510, 'a')), std::string(510, 'a') + "\r\n");
  EXPECT_FALSE(FrameLine(std::string(511, 'a')));
  EXPECT_FALSE(FrameLine("PRIVMSG #r :a\r\nQUIT"));
  EXPECT_FALSE(FrameLine("PRIVMSG #r :a\nQUIT"));
  // The explicit length 15 keeps the NUL and the "b" after it inside the string.
  EXPECT_FALSE(FrameLine(std::string("PRIVMSG #r :a\0b", 15)));
}

TEST(IrcFrameLine, RefusalNamesItsCause) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"PONG :x", ""},
      {"PRIVMSG #r :a\rb", "it holds a line break"},
      {"PRIVMSG #r :a\nb", "it holds a line break"},
      {std::string("PRIVMSG #r :a\0b", 15), "it holds a NUL byte"},
      {std::string(511, 'a'), "it takes 511 bytes, more than the 510 of one line"},
  };
  // The refusal for length names the actual byte count. A line that frames gets an empty reason.
  for (const auto& [line, why] : rows) EXPECT_EQ(WhyNotFramed(line), why) << line;
}

}  // namespace
}  // namespace distline::irc
