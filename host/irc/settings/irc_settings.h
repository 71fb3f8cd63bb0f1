// The bot's settings: the [irc] section of a settings file, each key also a
// command-line option of the same name (--server, --channels, ...), where
// the option wins. The [triggers] section of the same file, read by the
// trigger table, changes the trigger words.
//
//   [irc]
//   server = irc.example.net
//   tls = yes
//   nick = distbot
//   alt-nicks = distbot_, distbot2
//   channels = #battle, #練習
//   encoding = iso-2022-jp
//   sasl-user = distbot
//   sasl-password-file = /home/gm/.config/distline/sasl-password
//
// A channel may have a section of its own, named after it, for what differs
// there from the bot's defaults:
//
//   [#練習]
//   language = ja
//
// Any other section but [triggers] (read by the trigger table), and any
// unknown key, stops the bot at start-up: a setting that is silently not
// read is a setting somebody believes in.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/config_file.h"
#include "host/core/language.h"
#include "host/irc/wire/backoff.h"
#include "host/irc/wire/flood_queue.h"
#include "host/irc/wire/keepalive.h"
#include "host/irc/settings/secret_source.h"
#include "host/irc/wire/wire_codec.h"
#include "host/web/web_settings.h"

namespace distline::irc {

struct IrcSettings {
  std::string server;
  std::optional<std::uint16_t> port;
  bool tls = false;
  bool tlsVerify = true;     // check the server's certificate and name
  std::string tlsCaFile;     // trust this CA file instead of the system's

  std::string nick = "distline";
  std::vector<std::string> alternateNicks;
  std::string user = "distline";
  std::string realName = "distline battle map";
  std::vector<std::string> channels;
  std::chrono::seconds rejoinAfter{30};  // after a kick; 0: stay out
  bool acceptInvites = false;            // join channels not in `channels` when invited

  WireEncoding encoding = WireEncoding::Utf8;
  Language language = Language::English;
  // `language` of a [#channel] section, keyed by the channel as the
  // section names it; the bot matches it in any letter case.
  std::map<std::string, Language> channelLanguages;
  // Where each [#channel] section stands ("bot.ini:12"), for errors found
  // once every setting is known.
  std::map<std::string, std::string> channelSections;
  FloodSettings flood;
  KeepaliveSettings keepalive;
  BackoffSettings reconnect;
  std::chrono::seconds connectTimeout{30};   // connecting, with the TLS handshake
  std::chrono::seconds registerTimeout{60};  // from connected to the welcome (001)
  // On SIGINT or SIGTERM, the longest the bot takes to send what still
  // waits (topics first) before QUIT; 0: QUIT at once.
  std::chrono::seconds leaveTimeout{10};

  SecretSource serverPassword;
  std::string saslUser;
  SecretSource saslPassword;

  std::string store;     // the folder of distance.ini; "" for the current one
  std::string library;   // libdistance.so to load; "" for the default
  bool verbose = false;  // log every line on the wire

  // The web page of the channels' maps; off unless `web.listen` is set.
  // Its hidden channels are kept in webHide, a list setting of its own.
  web::WebSettings web;
  std::vector<std::string> webHide;
  bool WebOn() const { return web.listen.port != 0; }

  std::uint16_t Port() const { return port.value_or(tls ? 6697 : 6667); }
};

class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One setting as the help and the option parser present it.
struct SettingInfo {
  std::string_view key;        // "flood-interval"
  std::string_view valueName;  // "SECONDS"; "" for a yes/no setting
  std::string_view help;
  bool isList = false;         // a comma-separated list, the option repeatable
};

const std::vector<SettingInfo>& AllSettings();

// Sets one setting from its text; throws SettingsError for an unknown key
// or a value that does not fit it. A list setting replaces the earlier list.
void ApplySetting(IrcSettings& settings, std::string_view key, std::string_view value);

// Sets a list setting to `items` (each one item, trimmed; empty ones left
// out); throws SettingsError when `key` names no list setting.
void ApplyListSetting(IrcSettings& settings, std::string_view key,
                      const std::vector<std::string>& items);

// Applies the [irc] and [#channel] entries of a settings file; errors name
// file and line. Throws SettingsError for a section that is none of
// [irc], [triggers] and a channel's, and for an unknown key.
void ApplyConfigEntries(IrcSettings& settings, const std::vector<ConfigEntry>& entries);

// The keys a [#channel] section takes, for the help and the manual.
const std::vector<SettingInfo>& AllChannelSettings();

// Throws SettingsError for a value no setting may hold on its own: a
// channel name that is none or that the store cannot key, a nick or user
// name that is not one word, an empty real name.
void CheckValues(const IrcSettings& settings);

// Throws SettingsError when something needed is missing, a value fails
// CheckValues, or settings contradict each other (no server, no channel,
// a bad channel name, ...).
void CheckSettings(const IrcSettings& settings);

}  // namespace distline::irc
