// The HTML of the web front end: the list of channels and a channel's
// page. Each page is complete as sent (it works without script); the
// channel page's script (kLiveScript, served from its own address so that
// the Content-Security-Policy allows no inline script at all) swaps in
// the live part when the server sends a newer one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/language.h"
#include "host/web/table_board.h"

namespace distline::web {

// The addresses the pages link to.
inline constexpr std::string_view kStylePath = "/style.css";
inline constexpr std::string_view kScriptPath = "/live.js";

// Every page in `language` (page_language.h).

// `/`: the channels with a map, each with its number of characters, its
// last change and who made it.
std::string IndexPage(const std::vector<const TableSnapshot*>& channels,
                      Language language = Language::English);

// `/channel/<name>`: the map and the history.
std::string ChannelPage(const TableSnapshot& channel, Language language = Language::English);

// The part of the channel page that changes: the map, the last change and
// the history. The live stream sends it whole. The map is there twice,
// drawn across for a wide window and down the page for a phone; the
// style sheet shows the one that fits.
std::string ChannelLivePart(const TableSnapshot& channel,
                            Language language = Language::English);

// A page for an address that shows nothing (an unknown or hidden channel).
std::string NotFoundPage(Language language = Language::English);

// The address of a channel's page, and of its live stream.
std::string ChannelPath(std::string_view channel);
std::string EventsPath(std::string_view channel);

extern const std::string_view kStyleSheet;
extern const std::string_view kLiveScript;

}  // namespace distline::web
