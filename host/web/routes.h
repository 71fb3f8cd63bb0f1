// What a request path asks for: a page, a picture of a channel's map, a
// live stream, or the page's style and script.
//
//   /                       Index
//   /channel/%23room        Page       /channel/%23room.svg   Svg
//   /channel/%23room.png    Png        /channel/%23room.json  Json
//   /events/%23room         Events
#pragma once

#include <string>
#include <string_view>

namespace distline::web {

struct Route {
  enum class Kind { Index, Style, Script, Page, Svg, Png, Json, Events, Unknown } kind;
  std::string channel;  // decoded; empty for the addresses of no channel
};

// The path without its query; a channel name that does not decode (a
// broken %-escape) or is empty is Unknown.
Route ReadRoute(std::string_view path);

}  // namespace distline::web
