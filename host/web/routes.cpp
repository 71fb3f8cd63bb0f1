/*
 * ReadRoute cuts off the query and matches the fixed addresses exactly, then the channel prefixes.
 * Under /channel/ a picture suffix picks the kind before the rest is percent-decoded into the
 * channel name.
 */
#include "host/web/routes.h"

#include <array>
#include <optional>
#include <utility>

#include "host/web/pages.h"

namespace distline::web {
namespace {

// Hex digits count in either case; -1 for any other character, which PercentDecode treats as a
// broken escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%23room" -> "#room"; nothing for a "%" without two hex digits.
std::optional<std::string> PercentDecode(std::string_view encoded) {
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out += encoded[i];
      continue;
    }
    // A "%" needs two characters after it, so a trailing "%2" is refused rather than read past the
    // end.
    if (i + 2 >= encoded.size()) return std::nullopt;
    const int high = HexDigit(encoded[i + 1]);
    const int low = HexDigit(encoded[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // Each escape is decoded only once: "%2523" gives "%23", not "#".
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace

Route ReadRoute(std::string_view path) {
  path = path.substr(0, path.find('?'));
  if (path == "/") return {Route::Kind::Index, {}};
  if (path == kStylePath) return {Route::Kind::Style, {}};
  if (path == kScriptPath) return {Route::Kind::Script, {}};
  constexpr std::array prefixes{std::pair{std::string_view("/channel/"), Route::Kind::Page},
                                std::pair{std::string_view("/events/"), Route::Kind::Events}};
  constexpr std::array pictures{std::pair{std::string_view(".svg"), Route::Kind::Svg},
                                std::pair{std::string_view(".png"), Route::Kind::Png},
                                std::pair{std::string_view(".json"), Route::Kind::Json}};
  for (const auto& [prefix, kind] : prefixes) {
    if (!path.starts_with(prefix)) continue;
    std::string_view name = path.substr(prefix.size());
    Route::Kind chosen = kind;
    for (const auto& [suffix, picture] : pictures) {
      // Only Page addresses take a suffix, so "/events/%23room.svg" keeps ".svg" in its channel
      // name.
      if (kind != Route::Kind::Page || !name.ends_with(suffix)) continue;
      name.remove_suffix(suffix.size());
      chosen = picture;
      break;
    }
    const auto channel = PercentDecode(name);
    // A break rather than a continue, since no path starts with both prefixes: an empty or
    // undecodable name ends as Unknown.
    if (!channel || channel->empty()) break;
    return {chosen, *channel};
  }
  return {Route::Kind::Unknown, {}};
}

}  // namespace distline::web
