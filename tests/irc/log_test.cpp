#include "host/irc/log.h"

#include <gtest/gtest.h>

#include <sstream>

namespace distline::irc {
namespace {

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

}  // namespace
}  // namespace distline::irc
