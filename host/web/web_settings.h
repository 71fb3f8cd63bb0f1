// The web front end's settings, shared by `distline irc` and
// `distline play`:
//
//   web = 127.0.0.1:8080          where to listen; off when not set
//   web-hide = #staff, #gm-notes  channels never shown
//   web-certificate = /etc/distline/web.pem   TLS, with web-key
//   web-key = /etc/distline/web.key
//   web-viewers = 256             live viewers at most
//   web-per-address = 32          open connections from one address at most
//                                 (raise it behind a reverse proxy, whose
//                                 one address carries every reader)
//
// A channel's page speaks the channel's language (`language`, and the
// `language` of its [#channel] section); the list of channels speaks the
// reader's (the browser's Accept-Language).
//
// The address is always written out: 0.0.0.0:8080 (or [::]:8080) listens
// on every address, which a bare ":8080" never does by accident.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/language.h"

namespace distline::web {

// Live viewers at most, unless the settings say otherwise.
inline constexpr std::size_t kDefaultViewers = 256;
inline constexpr std::size_t kMostViewers = 10000;
// Open connections from one address at most, unless the settings say
// otherwise: a browser opens about six to a server.
inline constexpr std::size_t kDefaultPerAddress = 32;

struct WebAddress {
  std::string host;  // a numeric IPv4 or IPv6 address
  std::uint16_t port = 0;
};

struct WebSettings {
  WebAddress listen;
  std::vector<std::string> hidden;  // channels never shown
  std::string certificateFile;      // PEM; TLS when set, with keyFile
  std::string keyFile;
  std::size_t viewers = kDefaultViewers;
  std::size_t perAddress = kDefaultPerAddress;
  Language language = Language::English;  // of every channel without its own
  std::map<std::string, Language> channelLanguages;  // by channel, any letter case
};

class WebSettingsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Reads "127.0.0.1:8080", "[::1]:8080" or "localhost:8080" (as 127.0.0.1);
// throws WebSettingsError for anything else, a missing address or port
// included.
WebAddress ReadWebAddress(std::string_view text);

// Reads the number of live viewers (1 to kMostViewers).
std::size_t ReadViewerLimit(std::string_view text);
// Reads the connections one address may open (1 to kMostViewers).
std::size_t ReadPerAddressLimit(std::string_view text);

// Throws WebSettingsError when only one of certificate and key is given.
void CheckWebSettings(const WebSettings& settings);

// The language of a channel's page.
Language ChannelLanguage(const WebSettings& settings, std::string_view channel);

// "127.0.0.1:8080", "[::1]:8080".
std::string ShowAddress(const WebAddress& address);

}  // namespace distline::web
