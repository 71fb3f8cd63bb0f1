/*
 * Checks the IRC log helpers. MaskSecrets hides the credential in a PASS or AUTHENTICATE command.
 * Printable escapes control characters. Log drops wire lines below the Wire level and prefixes
 * each line with its level. RepeatedWarning turns a run of one warning into a single counted line.
 */
#include "host/irc/log.h"

#include <gtest/gtest.h>

#include <sstream>

namespace distline::irc {
namespace {

// Masking depends only on the line's command, with or without the colon. AUTHENTICATE PLAIN and
// AUTHENTICATE + stay readable. A PASS inside PRIVMSG text is chat, not a command, so it is not
// masked.
TEST(IrcLog, SecretsNeverReachTheLog) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"PASS :hunter2", "PASS <hidden>"},
      {"PASS hunter2", "PASS <hidden>"},
      {"AUTHENTICATE AGFjY3QAc2VjcmV0", "AUTHENTICATE <hidden>"},
      {"AUTHENTICATE PLAIN", "AUTHENTICATE PLAIN"},
      {"AUTHENTICATE +", "AUTHENTICATE +"},
      {"PRIVMSG #room :PASS hunter2", "PRIVMSG #room :PASS hunter2"},
  };
  for (const auto& [line, shown] : rows) EXPECT_EQ(MaskSecrets(line), shown);
}

// At Wire level a line is masked first and then escaped, in both directions, and Info lines still
// appear after it.
TEST(IrcLog, WireLinesOnlyWhenVerbose) {
  std::ostringstream quiet;
  Log(quiet, LogLevel::Info).WireLine(">>", "NICK distbot");
  EXPECT_EQ(quiet.str(), "");

  std::ostringstream verbose;
  const Log log(verbose, LogLevel::Wire);
  log.WireLine(">>", "PASS :hunter2");
  log.WireLine("<<", "PRIVMSG #room :A\x1B$B%\"\x1B(B");
  log.Info("joined #room");
  EXPECT_EQ(verbose.str(),
            "distline irc: wire: >> PASS <hidden>\n"
            "distline irc: wire: << PRIVMSG #room :A\\x1B$B%\"\\x1B(B\n"
            "distline irc: info: joined #room\n");
}

TEST(IrcLog, ControlCharactersAreEscapedInEveryLine) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"plain text, 日本語", "plain text, 日本語"},
      {"\x1B]0;pwned\x07", "\\x1B]0;pwned\\x07"},
      {std::string("a\r\n\0b\x7F", 6), "a\\x0D\\x0A\\x00b\\x7F"},
      {"C1 \xC2\x9B" "31m", "C1 \\u009B31m"},
      {"\xC2\xA0 stays", "\xC2\xA0 stays"},
  };
  for (const auto& [text, shown] : rows) EXPECT_EQ(Printable(text), shown);

  std::ostringstream out;
  Log(out, LogLevel::Info).Info("alice in #room: !set,\x1B]0;x\x07");
  EXPECT_EQ(out.str(), "distline irc: info: alice in #room: !set,\\x1B]0;x\\x07\n");
}

// From 102 reports only three lines come out. The first prints at once, and the repeats are
// gathered into one line with their count. A Flush with nothing pending adds nothing.
TEST(IrcLog, RepeatedWarningsAreCounted) {
  std::ostringstream out;
  const Log log(out, LogLevel::Info);
  RepeatedWarning dropped("a line was dropped", std::chrono::seconds(10));
  const RepeatedWarning::TimePoint start{};
  for (int i = 0; i < 100; ++i) dropped.Report(log, start + std::chrono::milliseconds(50 * i));
  dropped.Report(log, start + std::chrono::seconds(11));
  dropped.Report(log, start + std::chrono::seconds(12));
  dropped.Flush(log);
  dropped.Flush(log);
  EXPECT_EQ(out.str(),
            "distline irc: warning: a line was dropped\n"
            "distline irc: warning: a line was dropped (100 times)\n"
            "distline irc: warning: a line was dropped\n");
}

}  // namespace
}  // namespace distline::irc
