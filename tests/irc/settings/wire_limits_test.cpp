/*
 * Covers CheckReachesServer, which refuses settings whose command would not fit in one IRC line of
 * 510 bytes once encoded for the wire. It also refuses a host name longer than 253 bytes. The
 * error names the setting, the value's size and the most it may take, and for realname the size of
 * the whole line.
 */
#include "host/irc/settings/wire_limits.h"

#include <gtest/gtest.h>

#include <functional>

namespace distline::irc {
namespace {

IrcSettings Valid() {
  IrcSettings settings;
  settings.server = "irc.example.net";
  settings.channels = {"#room"};
  return settings;
}

// Values that no IRC line can carry stop the start, and the error names the
// setting and how much it may take; values at the limit pass.
TEST(WireLimits, ValuesNoLineCanCarryStopTheStart) {
  const struct {
    const char* name;
    std::function<void(IrcSettings&)> change;
    const char* error;  // "" when the settings pass
  } rows[] = {
      {"the defaults", [](IrcSettings&) {}, ""},
      {"a 600-byte realname", [](IrcSettings& s) { s.realName = std::string(600, 'r'); },
       "realname: a value of 600 bytes cannot reach the server (at most 491 bytes, without CR, "
       "LF or NUL): it takes 618 bytes, more than the 510 of one line"},
      {"a realname at the limit", [](IrcSettings& s) { s.realName = std::string(490, 'r') + " "; },
       ""},
      {"CR LF in the realname", [](IrcSettings& s) { s.realName = "battle\r\nQUIT"; },
       "realname: a value of 12 bytes cannot reach the server (at most 491 bytes"},
      {"a 600-byte nick", [](IrcSettings& s) { s.nick = std::string(600, 'n'); },
       "nick: a value of 600 bytes cannot reach the server (at most 505 bytes"},
      {"a nick at the limit", [](IrcSettings& s) { s.nick = std::string(505, 'n'); }, ""},
      {"a 600-byte alternate nick",
       [](IrcSettings& s) { s.alternateNicks = {"b", std::string(600, 'n')}; },
       "alt-nicks: a value of 600 bytes"},
      {"a 600-byte user name", [](IrcSettings& s) { s.user = std::string(600, 'u'); },
       "user: a value of 600 bytes cannot reach the server (at most 480 bytes"},
      {"a 600-byte channel", [](IrcSettings& s) { s.channels = {"#" + std::string(599, 'c')}; },
       "channels: a value of 600 bytes cannot reach the server (at most 505 bytes"},
      {"a channel that grows in ISO-2022-JP",
       [](IrcSettings& s) {
         // In ISO-2022-JP each kanji takes 2 bytes plus a 3-byte switch in and a 3-byte switch
         // back. The 60 kanji make 480 bytes, and with 60 letters and "#" the name reaches 541,
         // over 505.
         s.encoding = WireEncoding::Iso2022Jp;
         std::string name = "#";
         for (int i = 0; i < 120; ++i) name += i % 2 == 0 ? "練" : "a";  // 360 bytes in UTF-8
         s.channels = {name};
       },
       "channels: a value of 541 bytes"},
      {"a 300-byte host name", [](IrcSettings& s) { s.server = std::string(300, 'h'); },
       "server: a host name of 300 bytes cannot be looked up (at most 253)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    IrcSettings settings = Valid();
    row.change(settings);
    if (std::string(row.error).empty()) {
      EXPECT_NO_THROW(CheckReachesServer(settings));
      continue;
    }
    try {
      CheckReachesServer(settings);
      ADD_FAILURE() << "passed";
    } catch (const SettingsError& error) {
      // Only the start of the message is compared, so a row may give a prefix of a longer error.
      EXPECT_EQ(std::string(error.what()).substr(0, std::string(row.error).size()), row.error);
    }
  }
}

}  // namespace
}  // namespace distline::irc
