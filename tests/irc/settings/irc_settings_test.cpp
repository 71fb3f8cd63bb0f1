/*
 * Covers how IrcSettings is filled and checked. ApplySetting parses one key and value and throws
 * SettingsError on any value it cannot use. ApplyConfigEntries feeds it what ParseConfig reads and
 * names the file and line in its errors. CheckSettings then judges the settings as a whole, so the
 * order is apply, then check.
 */
#include "host/irc/settings/irc_settings.h"

#include <gtest/gtest.h>

#include <map>

namespace distline::irc {
namespace {

using namespace std::chrono_literals;

// The fewest changes from the defaults that let CheckSettings pass: a server and one channel.
IrcSettings Valid() {
  IrcSettings settings;
  settings.server = "irc.example.net";
  settings.channels = {"#room"};
  return settings;
}

// Durations accept decimal seconds where the key allows it: 0.25 becomes 250 ms and 1.5 becomes
// 1500 ms. rejoin-after 0 is accepted. The defaults are 30 s and invites off.
TEST(IrcSettings, ValuesAreParsed) {
  IrcSettings settings = Valid();
  ApplySetting(settings, "port", "7000");
  ApplySetting(settings, "tls", "yes");
  // Items are trimmed of blanks and empty ones are dropped, so this list gives two channels.
  ApplySetting(settings, "channels", " #a, #練習 ,,");
  ApplySetting(settings, "alt-nicks", "b1,b2");
  ApplySetting(settings, "encoding", "ISO-2022-JP");
  ApplySetting(settings, "language", "ja");
  ApplySetting(settings, "flood-burst", "2");
  ApplySetting(settings, "flood-interval", "0.25");
  ApplySetting(settings, "read-timeout", "30");
  ApplySetting(settings, "reconnect-min", "1.5");
  ApplySetting(settings, "connect-timeout", "5");
  ApplySetting(settings, "register-timeout", "20");
  ApplySetting(settings, "rejoin-after", "0");
  ApplySetting(settings, "accept-invites", "yes");
  EXPECT_EQ(settings.Port(), 7000);
  EXPECT_TRUE(settings.tls);
  EXPECT_EQ(settings.channels, (std::vector<std::string>{"#a", "#練習"}));
  EXPECT_EQ(settings.alternateNicks, (std::vector<std::string>{"b1", "b2"}));
  EXPECT_EQ(settings.encoding, WireEncoding::Iso2022Jp);
  EXPECT_EQ(settings.language, Language::Japanese);
  EXPECT_EQ(settings.flood.burst, 2u);
  EXPECT_EQ(settings.flood.interval, 250ms);
  EXPECT_EQ(settings.keepalive.readTimeout, 30s);
  EXPECT_EQ(settings.reconnect.first, 1500ms);
  EXPECT_EQ(settings.connectTimeout, 5s);
  EXPECT_EQ(settings.registerTimeout, 20s);
  EXPECT_EQ(settings.rejoinAfter, 0s);
  EXPECT_TRUE(settings.acceptInvites);
  EXPECT_EQ(IrcSettings().rejoinAfter, 30s);
  EXPECT_FALSE(IrcSettings().acceptInvites);
}

// With no port set, Port follows tls: 6697 with TLS, 6667 without.
TEST(IrcSettings, PortFollowsTls) {
  IrcSettings settings = Valid();
  EXPECT_EQ(settings.Port(), 6667);
  settings.tls = true;
  EXPECT_EQ(settings.Port(), 6697);
}

// Ports 0 and 70000 are out of range. read-timeout and rejoin-after take whole seconds only.
// reconnect-min refuses 0.5 while accepting 1.5.
TEST(IrcSettings, BadValuesAreRefused) {
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"port", "0"},          {"port", "70000"},       {"port", "66x"},
      {"tls", "maybe"},       {"encoding", "latin1"},  {"language", "fr"},
      {"flood-burst", "0"},   {"flood-interval", "0"}, {"flood-interval", "-1"},
      {"read-timeout", "1.5"}, {"no-such-key", "1"},
      // Refused, not rounded: 0.0004 s would be no wait at all.
      {"flood-interval", "0.0004"}, {"reconnect-min", "0.0004"}, {"reconnect-min", "0.5"},
      {"reconnect-max", "0"},  {"connect-timeout", "0"}, {"register-timeout", "never"},
      {"rejoin-after", "-1"}, {"rejoin-after", "2.5"}, {"accept-invites", "sometimes"},
  };
  for (const auto& [key, value] : rows) {
    SCOPED_TRACE(std::string(key) + " = " + value);
    IrcSettings settings = Valid();
    EXPECT_THROW(ApplySetting(settings, key, value), SettingsError);
  }
}

// The seventh line, "port = x", fails, and the message starts with file, line and key. The values
// applied from earlier lines stay in the settings, as the server check shows.
TEST(IrcSettings, FileEntriesNameTheirLine) {
  IrcSettings settings;
  const auto entries = ParseConfig(
      "[irc]\nserver = irc.example.net\nchannels = #room\n[triggers]\n!l = left\n[irc]\nport = x\n",
      "bot.ini");
  try {
    ApplyConfigEntries(settings, entries);
    FAIL() << "no error";
  } catch (const SettingsError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("bot.ini:7: port: ", 0), 0u) << error.what();
  }
  EXPECT_EQ(settings.server, "irc.example.net");
}

// A channel's own section sets its language; a section or key the bot
// does not know stops it, naming file and line.
TEST(IrcSettings, ChannelSectionsAreReadStrictly) {
  const std::string start = "[irc]\nserver = irc.example.net\nchannels = #room, #練習\n";
  const struct {
    const char* name;
    std::string text;
    std::map<std::string, Language> languages;
    std::string error;  // "" when the file is fine
  } rows[] = {
      {"none", start, {}, ""},
      {"one channel in Japanese", start + "[#練習]\nlanguage = ja\n",
       {{"#練習", Language::Japanese}}, ""},
      {"any letter case, the last value wins", start + "[#ROOM]\nlanguage = JA\nlanguage = en\n",
       {{"#ROOM", Language::English}}, ""},
      {"triggers beside it", start + "[triggers]\n!l = left\n[#room]\nlanguage = ja\n",
       {{"#room", Language::Japanese}}, ""},
      {"an unknown language", start + "[#room]\nlanguage = fr\n", {},
       "bot.ini:5: \"fr\" is not en or ja"},
      {"an unknown key", start + "[#room]\nencoding = cp932\n", {},
       "bot.ini:5: unknown setting \"encoding\" in [#room] (a channel's section takes: "
       "language)"},
      {"an unknown section", start + "[web]\nlisten = 1\n", {},
       "bot.ini:5: unknown section [web] (sections: [irc], [triggers] and one per channel, "
       "e.g. [#room])"},
      {"a channel the bot does not play in", start + "\n[#other]\nlanguage = ja\n", {},
       "bot.ini:6: [#other] names no channel of channels, and accept-invites is off"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    IrcSettings settings;
    try {
      ApplyConfigEntries(settings, ParseConfig(row.text, "bot.ini"));
      CheckSettings(settings);
      EXPECT_EQ(row.error, "");
      EXPECT_EQ(settings.channelLanguages, row.languages);
    } catch (const SettingsError& error) {
      EXPECT_EQ(error.what(), row.error);
    }
  }
  // A channel the bot may be invited to can have its section.
  IrcSettings settings;
  // With accept-invites on, a section for a channel outside channels passes.
  ApplyConfigEntries(settings, ParseConfig(start + "accept-invites = yes\n[#other]\nlanguage = ja\n",
                                           "bot.ini"));
  EXPECT_NO_THROW(CheckSettings(settings));
}

// Each row spoils one field of valid settings. A channel needs its prefix and no blank or "=".
// SASL needs both user and password. A CA file needs TLS. The first reconnect wait may not exceed
// the last. Keepalive values of 240 s and 240 s are refused.
TEST(IrcSettings, ContradictionsAndGapsAreFound) {
  const std::vector<std::pair<const char*, std::function<void(IrcSettings&)>>> rows = {
      {"no server", [](IrcSettings& s) { s.server.clear(); }},
      {"no channel", [](IrcSettings& s) { s.channels.clear(); }},
      {"channel without prefix", [](IrcSettings& s) { s.channels = {"room"}; }},
      {"channel with a blank", [](IrcSettings& s) { s.channels = {"#a b"}; }},
      {"channel the store cannot keep a line for", [](IrcSettings& s) { s.channels = {"#a=b"}; }},
      {"nick with a blank", [](IrcSettings& s) { s.nick = "a b"; }},
      {"SASL user without password", [](IrcSettings& s) { s.saslUser = "acct"; }},
      {"SASL password without user", [](IrcSettings& s) { s.saslPassword.file = "/x"; }},
      {"CA file without TLS", [](IrcSettings& s) { s.tlsCaFile = "/x.pem"; }},
      {"backoff upside down", [](IrcSettings& s) { s.reconnect = {10s, 1s}; }},
      {"PING never asked", [](IrcSettings& s) { s.keepalive = {240s, 240s}; }},
  };
  EXPECT_NO_THROW(CheckSettings(Valid()));
  for (const auto& [name, spoil] : rows) {
    SCOPED_TRACE(name);
    IrcSettings settings = Valid();
    spoil(settings);
    EXPECT_THROW(CheckSettings(settings), SettingsError);
  }
}

}  // namespace
}  // namespace distline::irc
