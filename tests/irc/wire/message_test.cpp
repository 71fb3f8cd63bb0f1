/*
 * Tests the IRC message layer. ParseMessage splits a line into prefix, command and params; it
 * upper-cases the command and skips tags, which stay readable through Message::Tag with IRCv3
 * unescaping. FormatCommand and FormatMessage write messages back, and they use a trailing colon
 * only when the last param needs one. They throw std::invalid_argument for a middle param that
 * could not be read back as one param. PrefixNick takes the nick from a prefix.
 */
#include "host/irc/wire/message.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace distline::irc {
namespace {

// An empty prefix means the line had none.
struct ParseRow {
  const char* name;
  std::string_view line;
  std::string prefix;
  std::string command;
  std::vector<std::string> params;
};

TEST(IrcMessageParse, WireSamples) {
  // Spaces inside and at the end of the trailing param survive. Runs of spaces between params
  // collapse. Only one colon is stripped, so "::-)" keeps its second colon. Bytes that are not
  // UTF-8 pass through unchanged.
  const std::vector<ParseRow> rows = {
      {"ping", "PING :irc.example.net", "", "PING", {"irc.example.net"}},
      {"privmsg with trailing spaces",
       ":alice!al@example.net PRIVMSG #room :!move,5 and  on ",
       "alice!al@example.net", "PRIVMSG", {"#room", "!move,5 and  on "}},
      {"numeric topic", ":irc.example.net 332 distbot #room :A-5m-B",
       "irc.example.net", "332", {"distbot", "#room", "A-5m-B"}},
      {"emptied topic", ":bob!b@h TOPIC #room :", "bob!b@h", "TOPIC", {"#room", ""}},
      {"trailing keeps its colon", ":bob!b@h PRIVMSG #room ::-)",
       "bob!b@h", "PRIVMSG", {"#room", ":-)"}},
      {"no trailing", ":irc 005 me TOPICLEN=490 CHANTYPES=#& :are supported",
       "irc", "005", {"me", "TOPICLEN=490", "CHANTYPES=#&", "are supported"}},
      {"lower-case command", "ping x", "", "PING", {"x"}},
      {"runs of spaces", ":a  NICK   b", "a", "NICK", {"b"}},
      {"no params", "QUIT", "", "QUIT", {}},
      {"tags are passed over",
       "@time=12:00;msg=a\\sb\\:c\\\\;flag :n!u@h PRIVMSG #r :hi",
       "n!u@h", "PRIVMSG", {"#r", "hi"}},
      {"shift-jis bytes pass through", ":n!u@h PRIVMSG #r :\x83\x41,5",
       "n!u@h", "PRIVMSG", {"#r", "\x83\x41,5"}},
  };
  for (const ParseRow& row : rows) {
    SCOPED_TRACE(row.name);
    const auto message = ParseMessage(row.line);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->prefix, row.prefix);
    EXPECT_EQ(message->command, row.command);
    EXPECT_EQ(message->params, row.params);
  }
}

TEST(IrcMessageParse, LinesWithoutCommand) {
  // These lines are all rejected: empty or blank lines, a prefix with no command, an empty prefix,
  // and tags with nothing after them.
  for (std::string_view line : {"", "   ", ":prefix.only", ": PRIVMSG #r :x", "@a=b", "@=x PING",
                                // Found by the fuzzer: no command could be written back as these.
                                "@0u @", ":p :cmd x", "PRIV\x01MSG #r :x"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(ParseMessage(line).has_value());
  }
}

TEST(IrcMessageFormat, TrailingOnlyWhenNeeded) {
  // The last param goes out bare unless it is empty, holds a space or starts with ":". Each row
  // covers one of those cases.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {FormatCommand("TOPIC", {"#room", "A-5m-B"}), "TOPIC #room A-5m-B"},
      {FormatCommand("TOPIC", {"#room", ""}), "TOPIC #room :"},
      {FormatCommand("NOTICE", {"#room", "map too long"}), "NOTICE #room :map too long"},
      {FormatCommand("PRIVMSG", {"#room", ":-)"}), "PRIVMSG #room ::-)"},
      {FormatCommand("QUIT", {}), "QUIT"},
  };
  for (const auto& [formatted, expected] : rows) EXPECT_EQ(formatted, expected);
}

TEST(IrcMessageFormat, RoundTripsThroughTheParser) {
  Message sent;
  sent.prefix = "alice!al@example.net";
  sent.command = "PRIVMSG";
  sent.params = {"#room", "!set,A-5m-B with words"};
  // The trailing param with spaces comes back as a single param.
  const auto back = ParseMessage(FormatMessage(sent));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->prefix, sent.prefix);
  EXPECT_EQ(back->params, sent.params);
}

TEST(IrcMessageFormat, RejectsMiddleParamThatWouldNotReadBack) {
  // A middle param with a space would split, and an empty one would vanish, so neither can be
  // written.
  EXPECT_THROW(FormatCommand("USER", {"a b", "0", "*", "x"}), std::invalid_argument);
  EXPECT_THROW(FormatCommand("USER", {"", "0"}), std::invalid_argument);
}

TEST(IrcMessagePrefix, NickOfPrefix) {
  // The nick ends at "!" or at "@". A server name with neither comes back whole.
  EXPECT_EQ(PrefixNick("alice!al@example.net"), "alice");
  EXPECT_EQ(PrefixNick("alice@example.net"), "alice");
  EXPECT_EQ(PrefixNick("irc.example.net"), "irc.example.net");
}


// Only the account tag is read, unescaped as IRCv3 escapes tag values.
TEST(IrcMessageTags, ValuesAreReadUnescaped) {
  const struct {
    const char* line;
    const char* key;
    std::optional<std::string> value;
  } rows[] = {
      {"@account=alice :a!u@h PRIVMSG #r :x", "account", "alice"},
      {"@time=1;account=al\\sice\\:x\\\\ :a!u@h PRIVMSG #r :x", "account", "al ice;x\\"},
      {"@account :a!u@h PRIVMSG #r :x", "account", ""},
      {"@accountx=bob;+account=eve :a!u@h PRIVMSG #r :x", "account", std::nullopt},
      {":a!u@h PRIVMSG #r :x", "account", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const auto message = ParseMessage(row.line);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Tag(row.key), row.value);
  }
}

}  // namespace
}  // namespace distline::irc
