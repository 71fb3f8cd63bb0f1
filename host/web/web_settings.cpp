/*
 * Turns the web settings' text into values and checks them: an address with its port, the two
 * connection counts, the pairing of certificate and key, and the language of a channel's page.
 * Each reader throws WebSettingsError naming the setting and quoting the text it was given, so a
 * caller can report the message as it stands. ShowAddress writes an address back in the form
 * ReadWebAddress takes, with IPv6 in brackets.
 */
#include "host/web/web_settings.h"

#include <arpa/inet.h>

#include <charconv>

#include "host/core/ascii.h"

namespace distline::web {
namespace {

// inet_pton returns 1 only when the whole text is an address of that family; 16 bytes hold an IPv6
// address, the larger of the two.
bool IsNumericAddress(const std::string& host) {
  unsigned char bytes[16];
  return inet_pton(AF_INET, host.c_str(), bytes) == 1 ||
         inet_pton(AF_INET6, host.c_str(), bytes) == 1;
}

}  // namespace

WebAddress ReadWebAddress(std::string_view text) {
  const std::string shown(text);
  // The last colon splits off the port, so "[::1]:8080" splits at index 5 into "[::1]" and "8080";
  // a colon at index 0 (":8080") means no address was written.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) {
    throw WebSettingsError("web wants ADDRESS:PORT, such as 127.0.0.1:8080 (0.0.0.0:8080 for "
                           "every address), not \"" + shown + "\"");
  }
  std::string host(text.substr(0, colon));
  const std::string_view portText = text.substr(colon + 1);
  // The size check keeps "[]" from unwrapping to an empty host; it then fails the numeric check.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string::npos) {
    throw WebSettingsError("write an IPv6 address in brackets, as [::1]:8080, not \"" + shown +
                           "\"");
  }
  // Only the name localhost is mapped, and only to IPv4 loopback, before the numeric check would
  // refuse it.
  if (host == "localhost") host = "127.0.0.1";
  if (!IsNumericAddress(host)) {
    throw WebSettingsError("web wants a numeric address such as 127.0.0.1, not \"" + host + "\"");
  }
  unsigned port = 0;
  // from_chars fails on an empty text or a sign, and the end check refuses trailing text such as
  // "8080x".
  const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  if (error != std::errc() || end != portText.data() + portText.size() || port == 0 ||
      port > 65535) {
    throw WebSettingsError("web wants a port from 1 to 65535, not \"" + std::string(portText) +
                           "\"");
  }
  return {host, static_cast<std::uint16_t>(port)};
}

namespace {

// Shared by both count settings, so both take the same range of 1 to kMostViewers.
std::size_t ReadCount(std::string_view setting, std::string_view text) {
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end != text.data() + text.size() || count == 0 ||
      count > kMostViewers) {
    throw WebSettingsError(std::string(setting) + " wants a number from 1 to " +
                           std::to_string(kMostViewers) + ", not \"" + std::string(text) + "\"");
  }
  return count;
}

}  // namespace

std::size_t ReadViewerLimit(std::string_view text) { return ReadCount("web-viewers", text); }

std::size_t ReadPerAddressLimit(std::string_view text) {
  return ReadCount("web-per-address", text);
}

void CheckWebSettings(const WebSettings& settings) {
  // True exactly when one of the two is set and the other is empty.
  if (settings.certificateFile.empty() != settings.keyFile.empty()) {
    throw WebSettingsError("web-certificate and web-key go together: give both or neither");
  }
}

Language ChannelLanguage(const WebSettings& settings, std::string_view channel) {
  // The settings' map compares names with case, so both sides are folded here; when two names fold
  // alike, the first in map order wins, and a channel without a match gets the common language.
  const std::string folded = AsciiLower(channel);
  for (const auto& [name, language] : settings.channelLanguages) {
    if (AsciiLower(name) == folded) return language;
  }
  return settings.language;
}

std::string ShowAddress(const WebAddress& address) {
  // ReadWebAddress keeps only numeric addresses, so a colon in the host means IPv6.
  const bool v6 = address.host.find(':') != std::string::npos;
  return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

}  // namespace distline::web
