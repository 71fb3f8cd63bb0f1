// The map of a channel as SVG (the shapes of host/web/map_drawing.h).
//
// Only presentation attributes, no style sheet or script, so the same SVG
// stands alone (the .svg address) and inside the page under its
// Content-Security-Policy.
#pragma once

#include <string>
#include <string_view>

#include "host/core/language.h"

namespace distline::web {

// The SVG element for a map text (UTF-8), drawn across; every label
// escaped. An empty line draws a note, in `language`, that the map is
// empty. The label `acting` (whose turn it is; "" for none) is marked.
std::string MapSvg(std::string_view line, std::string_view title,
                   Language language = Language::English, std::string_view acting = {});

// The same drawn down, for a phone.
std::string MapSvgTall(std::string_view line, std::string_view title,
                       Language language = Language::English, std::string_view acting = {});

// MapSvg as a standalone SVG file, with its XML declaration.
std::string MapSvgFile(std::string_view line, std::string_view title,
                       Language language = Language::English, std::string_view acting = {});

}  // namespace distline::web
