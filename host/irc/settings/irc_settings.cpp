/*
 * Reads the IRC bot's settings. One table pairs each key with its help text and a setter that
 * parses a value into IrcSettings, and both single settings and config-file entries go through it.
 * ApplyConfigEntries sends [irc] entries to that table and [#channel] entries to the per-channel
 * language, skipping the triggers section. CheckSettings then checks the filled-in settings as a
 * whole. Every failure surfaces as SettingsError, reworded with the key or the file position where
 * it arose.
 */
#include "host/irc/settings/irc_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>

#include "host/core/ascii.h"
#include "host/core/channel_key.h"
#include "host/core/host_setup.h"
#include "host/core/trigger_table.h"
#include "host/irc/wire/message.h"
#include "host/irc/settings/wire_limits.h"

namespace distline::irc {
namespace {

using Setter = std::function<void(IrcSettings&, std::string_view)>;
using ListMember = std::vector<std::string> IrcSettings::*;

// A server that drops the bot at once must not see it back in no time.
constexpr std::chrono::milliseconds kShortestReconnectWait{1000};

// One row of the table: `info` is what AllSettings shows, `set` parses and stores a value, and
// `list` lets ApplyListSetting hand over items that are already split.
struct Setting {
  SettingInfo info;
  Setter set;
  ListMember list = nullptr;  // a list setting's member, set item by item too
};

// Always throws, so callers need no return after it; the message quotes the value, e.g. "\"maybe\"
// is not yes or no".
[[noreturn]] void Reject(std::string_view value, std::string_view expected) {
  throw SettingsError("\"" + std::string(value) + "\" is not " + std::string(expected));
}

bool ParseYesNo(std::string_view value) {
  // Case does not matter: "YES" and "On" are read like "yes".
  const std::string lower = AsciiLower(value);
  if (lower == "yes" || lower == "true" || lower == "on" || lower == "1") return true;
  if (lower == "no" || lower == "false" || lower == "off" || lower == "0") return false;
  Reject(value, "yes or no");
}

unsigned long ParseWhole(std::string_view value, unsigned long lowest, unsigned long highest) {
  unsigned long number = 0;
  // from_chars takes no sign or blanks here and must use the whole text: "12x", "-1", "+1" and ""
  // are refused, as is any number outside lowest..highest.
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || number < lowest ||
      number > highest) {
    Reject(value, "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
  }
  return number;
}

// A number of seconds such as 2 or 0.5, kept in milliseconds, from
// `lowest` up to a day. A value is refused rather than rounded into range:
// 0.0004 would become no wait at all.
std::chrono::milliseconds ParseSeconds(std::string_view value, std::chrono::milliseconds lowest) {
  double seconds = 0;
  // The whole text must be a number: "0.5" gives 500 ms, "0.5s" is refused.
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  const double milliseconds = seconds * 1000;
  // The negated comparison also refuses NaN, which compares false. With lowest at 1000 ms, "0.5"
  // (500 ms) fails, and so do "86401" and "inf".
  if (error != std::errc() || end != value.data() + value.size() ||
      !(milliseconds >= static_cast<double>(lowest.count())) || seconds > 86400) {
    // The lowest bound is printed with %g, so 1000 ms shows as "1" and 1 ms as "0.001".
    char lowestText[32];
    std::snprintf(lowestText, sizeof lowestText, "%g",
                  static_cast<double>(lowest.count()) / 1000.0);
    Reject(value, "a number of seconds from " + std::string(lowestText) + " to 86400");
  }
  // Rounded to the nearest millisecond: 0.0014 seconds gives 1 ms.
  return std::chrono::milliseconds(static_cast<long long>(std::llround(milliseconds)));
}

std::chrono::seconds ParseWholeSeconds(std::string_view value) {
  // Whole seconds from 1 to a day; unlike ParseSeconds, no fraction and no zero are taken.
  return std::chrono::seconds(ParseWhole(value, 1, 86400));
}

// The items of a list, trimmed; empty items are left out.
std::vector<std::string> ListItems(const std::vector<std::string_view>& texts) {
  std::vector<std::string> items;
  for (const std::string_view text : texts) {
    // Blanks around each item are cut, so " #a " and "#a" are the same item.
    const std::string_view item = Trim(text);
    if (!item.empty()) items.emplace_back(item);
  }
  return items;
}

std::vector<std::string> ParseList(std::string_view value) {
  std::vector<std::string_view> texts;
  // Splits at every comma, and the min calls let a last item with no comma after it end the loop:
  // "#a,,#b, " gives "#a", "", "#b" and " ", of which ListItems keeps two.
  while (!value.empty()) {
    const std::size_t comma = std::min(value.find(','), value.size());
    texts.push_back(value.substr(0, comma));
    value.remove_prefix(std::min(comma + 1, value.size()));
  }
  return ListItems(texts);
}

// Makes a setter that stores the value as text through a pointer to member; ApplySetting has
// already trimmed the value.
template <typename Member>
Setter Text(Member member) {
  return [member](IrcSettings& settings, std::string_view value) {
    settings.*member = std::string(value);
  };
}

template <typename Member>
Setter YesNo(Member member) {
  return [member](IrcSettings& settings, std::string_view value) {
    settings.*member = ParseYesNo(value);
  };
}

// Marks the info as a list and records the member, so one key takes either a comma-separated value
// through ApplySetting or ready items through ApplyListSetting.
Setting ListSetting(SettingInfo info, ListMember member) {
  info.isList = true;
  return {info,
          [member](IrcSettings& settings, std::string_view value) {
            settings.*member = ParseList(value);
          },
          member};
}

// A web setting read by the web front end's own reader.
template <typename Read>
auto WebValue(Read read, std::string_view value) {
  // The web reader's WebSettingsError is rethrown as SettingsError, so ApplySetting can prefix the
  // key as it does for any other setting.
  try {
    return read(value);
  } catch (const web::WebSettingsError& error) {
    throw SettingsError(error.what());
  }
}

const std::vector<Setting>& Settings() {
  // Built once, on first use; the order of the rows is the order in which AllSettings reports
  // them.
  static const std::vector<Setting> settings = {
      {{"server", "HOST", "the IRC server's host name or address"}, Text(&IrcSettings::server)},
      {{"port", "PORT", "its port (default 6667, or 6697 with TLS)"},
       [](IrcSettings& s, std::string_view v) {
         // ParseWhole has already held the port to 1..65535, so the cast to 16 bits loses nothing.
         s.port = static_cast<std::uint16_t>(ParseWhole(v, 1, 65535));
       }},
      {{"tls", "", "connect with TLS"}, YesNo(&IrcSettings::tls)},
      {{"tls-verify", "", "check the server's certificate and name (default yes)"},
       YesNo(&IrcSettings::tlsVerify)},
      {{"tls-ca-file", "FILE", "trust the CAs in this PEM file instead of the system's"},
       Text(&IrcSettings::tlsCaFile)},
      {{"nick", "NICK", "the bot's nick (default distline)"}, Text(&IrcSettings::nick)},
      ListSetting({"alt-nicks", "NICK", "nicks to try when the nick is taken"},
                  &IrcSettings::alternateNicks),
      {{"user", "NAME", "the user name (default distline)"}, Text(&IrcSettings::user)},
      {{"realname", "TEXT", "the real name field"}, Text(&IrcSettings::realName)},
      ListSetting({"channels", "CHANNEL", "the channels to play in"}, &IrcSettings::channels),
      {{"rejoin-after", "SECONDS",
        "join a channel again this long after a kick; 0: stay out (default 30)"},
       [](IrcSettings& s, std::string_view v) {
         // Zero is allowed here, unlike in ParseWholeSeconds, because 0 means staying out after a
         // kick.
         s.rejoinAfter = std::chrono::seconds(ParseWhole(v, 0, 86400));
       }},
      {{"accept-invites", "", "join other channels the bot is invited to, until it reconnects"},
       YesNo(&IrcSettings::acceptInvites)},
      {{"encoding", "NAME", "the network's text encoding: utf-8, iso-2022-jp or cp932"},
       [](IrcSettings& s, std::string_view v) {
         const auto encoding = WireEncodingNamed(v);
         // An unknown name such as "sjis" is refused with the three names the bot takes.
         if (!encoding) Reject(v, "utf-8, iso-2022-jp or cp932");
         s.encoding = *encoding;
       }},
      {{"language", "LANG", "the language of the bot's own notices: en or ja"},
       [](IrcSettings& s, std::string_view v) {
         const auto language = LanguageNamed(v);
         if (!language) Reject(v, "en or ja");
         s.language = *language;
       }},
      {{"flood-burst", "LINES", "lines the bot may send at once (default 3)"},
       [](IrcSettings& s, std::string_view v) { s.flood.burst = ParseWhole(v, 1, 100); }},
      {{"flood-interval", "SECONDS", "then one line per this many seconds (default 2)"},
       [](IrcSettings& s, std::string_view v) {
         // Any interval from 1 ms up is taken, so a fraction such as 0.5 works.
         s.flood.interval = ParseSeconds(v, std::chrono::milliseconds(1));
       }},
      {{"ping-after", "SECONDS", "silence before the bot sends a PING (default 90)"},
       [](IrcSettings& s, std::string_view v) { s.keepalive.pingAfter = ParseWholeSeconds(v); }},
      {{"read-timeout", "SECONDS", "silence before the bot reconnects (default 240)"},
       [](IrcSettings& s, std::string_view v) { s.keepalive.readTimeout = ParseWholeSeconds(v); }},
      {{"reconnect-min", "SECONDS", "the first wait before reconnecting, 1 or more (default 2)"},
       [](IrcSettings& s, std::string_view v) {
         // Both reconnect bounds share the one-second floor kShortestReconnectWait; CheckSettings
         // then keeps the first wait no longer than the longest.
         s.reconnect.first = ParseSeconds(v, kShortestReconnectWait);
       }},
      {{"reconnect-max", "SECONDS", "the longest wait before reconnecting (default 300)"},
       [](IrcSettings& s, std::string_view v) {
         s.reconnect.longest = ParseSeconds(v, kShortestReconnectWait);
       }},
      {{"connect-timeout", "SECONDS", "how long connecting and the TLS handshake may take (default 30)"},
       [](IrcSettings& s, std::string_view v) { s.connectTimeout = ParseWholeSeconds(v); }},
      {{"register-timeout", "SECONDS", "how long registering (with CAP and SASL) may take (default 60)"},
       [](IrcSettings& s, std::string_view v) { s.registerTimeout = ParseWholeSeconds(v); }},
      {{"leave-timeout", "SECONDS",
        "on SIGTERM, send what still waits (topics first) for at most this long before QUIT; "
        "0: QUIT at once (default 10)"},
       [](IrcSettings& s, std::string_view v) {
         // From 0 to 600 seconds, where 0 sends QUIT at once.
         s.leaveTimeout = std::chrono::seconds(ParseWhole(v, 0, 600));
       }},
      {{"password-env", "VAR", "read the server password from this environment variable"},
       [](IrcSettings& s, std::string_view v) { s.serverPassword.environmentVariable = v; }},
      {{"password-file", "FILE", "read the server password from this owner-only file"},
       [](IrcSettings& s, std::string_view v) { s.serverPassword.file = v; }},
      {{"sasl-user", "NAME", "log in with SASL PLAIN as this account"},
       Text(&IrcSettings::saslUser)},
      {{"sasl-password-env", "VAR", "read the SASL password from this environment variable"},
       [](IrcSettings& s, std::string_view v) { s.saslPassword.environmentVariable = v; }},
      {{"sasl-password-file", "FILE", "read the SASL password from this owner-only file"},
       [](IrcSettings& s, std::string_view v) { s.saslPassword.file = v; }},
      {{"store", "DIR", kStoreOptionHelp}, Text(&IrcSettings::store)},
      {{"lib", "PATH", kLibraryOptionHelp}, Text(&IrcSettings::library)},
      {{"verbose", "", "log every line sent and received"}, YesNo(&IrcSettings::verbose)},
      {{"web", "ADDR:PORT", "serve a live web page of the maps here (127.0.0.1:8080; "
                            "0.0.0.0:8080 for every address)"},
       [](IrcSettings& s, std::string_view v) { s.web.listen = WebValue(web::ReadWebAddress, v); }},
      ListSetting({"web-hide", "CHANNEL", "channels the web page never shows"},
                  &IrcSettings::webHide),
      {{"web-certificate", "FILE", "serve the web page with TLS: this PEM certificate chain"},
       [](IrcSettings& s, std::string_view v) { s.web.certificateFile = v; }},
      {{"web-key", "FILE", "and this PEM private key"},
       [](IrcSettings& s, std::string_view v) { s.web.keyFile = v; }},
      {{"web-viewers", "COUNT", "live viewers of the web page at most (default 256)"},
       [](IrcSettings& s, std::string_view v) { s.web.viewers = WebValue(web::ReadViewerLimit, v); }},
      {{"web-per-address", "COUNT",
        "open connections to the web page from one address at most (default 32)"},
       [](IrcSettings& s, std::string_view v) {
         s.web.perAddress = WebValue(web::ReadPerAddressLimit, v);
       }},
  };
  return settings;
}

void ApplyChannelSetting(IrcSettings& settings, const std::string& channel,
                         std::string_view key, std::string_view value) {
  // A channel's section takes only language; any other key is refused, and the message says what
  // the section takes.
  if (key != "language") {
    throw SettingsError("unknown setting \"" + std::string(key) + "\" in [" + channel +
                        "] (a channel's section takes: language)");
  }
  // The value is trimmed here, since it does not pass through ApplySetting; the language is stored
  // under the section's name as written, so a repeated key overwrites the earlier one.
  const auto language = LanguageNamed(Trim(value));
  if (!language) Reject(Trim(value), "en or ja");
  settings.channelLanguages[channel] = *language;
}

void CheckChannel(std::string_view channel) {
  // A name must pass as a channel name and must also work as a key of the map store; the second
  // check's own text says why not.
  if (!IsChannelName(channel)) {
    throw SettingsError("\"" + std::string(channel) +
                        "\" is no channel name (it starts with #, &, + or ! and has no blank or comma)");
  }
  if (const auto problem = StoreKeyProblem(channel)) {
    throw SettingsError("the channel \"" + std::string(channel) +
                        "\" cannot have its map stored: " + *problem);
  }
}

void CheckNick(std::string_view nick) {
  // A nick starting with ':' or '#' is refused even when IsNameWord accepts it.
  if (!IsNameWord(nick) || nick.front() == ':' || nick.front() == '#') {
    throw SettingsError("\"" + std::string(nick) + "\" is no usable nick");
  }
}

}  // namespace

const std::vector<SettingInfo>& AllSettings() {
  // Copied once from the table, so the help list and the keys ApplySetting knows stay the same.
  static const std::vector<SettingInfo> infos = [] {
    std::vector<SettingInfo> list;
    for (const Setting& setting : Settings()) list.push_back(setting.info);
    return list;
  }();
  return infos;
}

void ApplySetting(IrcSettings& settings, std::string_view key, std::string_view value) {
  for (const Setting& setting : Settings()) {
    // Keys are matched exactly, with no change of case.
    if (setting.info.key != key) continue;
    try {
      setting.set(settings, Trim(value));
    } catch (const SettingsError& error) {
      // The key is prefixed to the message, e.g. "port: \"0\" is not a whole number from 1 to
      // 65535".
      throw SettingsError(std::string(key) + ": " + error.what());
    }
    return;
  }
  throw SettingsError("unknown setting \"" + std::string(key) + "\"");
}

void ApplyListSetting(IrcSettings& settings, std::string_view key,
                      const std::vector<std::string>& items) {
  for (const Setting& setting : Settings()) {
    // Only rows with a list member qualify, so "nick" is unknown here although ApplySetting takes
    // it.
    if (setting.info.key != key || setting.list == nullptr) continue;
    // Items are trimmed and empty ones dropped, just as for a comma-separated value.
    settings.*setting.list = ListItems({items.begin(), items.end()});
    return;
  }
  throw SettingsError("unknown list setting \"" + std::string(key) + "\"");
}

const std::vector<SettingInfo>& AllChannelSettings() {
  static const std::vector<SettingInfo> infos = {
      {"language", "LANG", "the language the bot speaks in this channel: en or ja "
                           "(default: the bot's language)"},
  };
  return infos;
}

void ApplyConfigEntries(IrcSettings& settings, const std::vector<ConfigEntry>& entries) {
  for (const ConfigEntry& entry : entries) {
    // Entries of the triggers section are skipped here.
    if (entry.section == kTriggerSectionName) continue;
    try {
      // Only the section named exactly "irc" goes to the main table; any channel name goes to the
      // per-channel settings.
      if (entry.section == "irc") {
        ApplySetting(settings, entry.key, entry.value);
      } else if (IsChannelName(entry.section)) {
        ApplyChannelSetting(settings, entry.section, entry.key, entry.value);
        // try_emplace keeps the position of the first entry of a channel's section, so a later
        // entry for the same channel does not move the place that CheckChannelSections reports.
        settings.channelSections.try_emplace(entry.section,
                                             AtLine(entry.source, entry.lineNumber, ""));
      } else {
        throw SettingsError("unknown section [" + entry.section +
                            "] (sections: [irc], [triggers] and one per channel, e.g. [#room])");
      }
    } catch (const SettingsError& error) {
      // Every error gains the entry's position through AtLine, around the message that may already
      // carry the key.
      throw SettingsError(AtLine(entry, error.what()));
    }
  }
}

// A [#channel] section for a channel the bot never plays in is a typo,
// unless invitations may bring it there.
void CheckChannelSections(const IrcSettings& settings) {
  // With invitations on, a section may be meant for a channel the bot is only invited to later, so
  // no section is checked.
  if (settings.acceptInvites) return;
  for (const auto& entry : settings.channelLanguages) {
    const std::string& channel = entry.first;
    // Compared without ASCII case, so a [#Room] section serves channels = #room.
    const bool served = std::ranges::any_of(settings.channels, [&channel](const std::string& name) {
      return AsciiLower(name) == AsciiLower(channel);
    });
    if (served) continue;
    const auto where = settings.channelSections.find(channel);
    // The section's position starts the message when ApplyConfigEntries recorded one; otherwise
    // the message starts with the bracketed name.
    throw SettingsError((where == settings.channelSections.end() ? "" : where->second) + "[" +
                        channel + "] names no channel of channels, and accept-invites is off");
  }
}

void CheckValues(const IrcSettings& settings) {
  // Every channel and every alternate nick is checked, and the first bad one stops the check.
  for (const std::string& channel : settings.channels) CheckChannel(channel);
  CheckNick(settings.nick);
  for (const std::string& nick : settings.alternateNicks) CheckNick(nick);
  if (!IsNameWord(settings.user)) throw SettingsError("the user name must be one word");
  if (settings.realName.empty()) throw SettingsError("the real name must not be empty");
}

void CheckSettings(const IrcSettings& settings) {
  // The two required values come first, so a missing server or channel is named before any check
  // of the values themselves.
  if (settings.server.empty()) throw SettingsError("no server is given (server = HOST)");
  if (settings.channels.empty()) throw SettingsError("no channel is given (channels = #name)");
  CheckValues(settings);
  CheckChannelSections(settings);
  // A SASL user and a SASL password source must come together; either one alone is refused.
  if (!settings.saslUser.empty() && !settings.saslPassword.Given()) {
    throw SettingsError("sasl-user needs sasl-password-env or sasl-password-file");
  }
  if (settings.saslUser.empty() && settings.saslPassword.Given()) {
    throw SettingsError("a SASL password needs sasl-user");
  }
  // A CA file only matters for TLS, so giving one without TLS is refused rather than ignored.
  if (!settings.tls && !settings.tlsCaFile.empty()) {
    throw SettingsError("tls-ca-file is given, but tls is off");
  }
  // Compared after parsing, so reconnect-min = 10 with reconnect-max = 5 is refused, whatever the
  // order of the two lines.
  if (settings.reconnect.first > settings.reconnect.longest) {
    throw SettingsError("reconnect-min is longer than reconnect-max");
  }
  try {
    // The web settings are checked by the web front end's own rules, and their errors are rethrown
    // as SettingsError.
    web::CheckWebSettings(settings.web);
  } catch (const web::WebSettingsError& error) {
    throw SettingsError(error.what());
  }
  // Equal values are refused too: with ping-after and read-timeout both at 120, the bot would not
  // have sent its PING before the read timeout.
  if (settings.keepalive.pingAfter >= settings.keepalive.readTimeout) {
    throw SettingsError("ping-after must be shorter than read-timeout, or the bot never asks "
                        "a quiet server whether it is still there");
  }
  // Checked last, once every single value has passed.
  CheckReachesServer(settings);
}

}  // namespace distline::irc
