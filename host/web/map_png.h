// The map of a channel as a PNG image, for pasting where SVG is not shown:
// the same shapes as the SVG drawn across (host/web/map_drawing.h), its
// text set with FreeType in the IPA Gothic font (fonts-ipafont-gothic)
// and written with libpng.
//
// Without a font the picture still has its ruler, ticks and brackets, and
// no text; FontProblem() says why.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/language.h"

namespace distline::web {

// The PNG file of a map text (UTF-8), the label `acting` (whose turn it
// is; "" for none) marked.
std::string MapPng(std::string_view line, Language language = Language::English,
                   std::string_view acting = {});

// Why the pictures have no text, when they have none.
std::optional<std::string> FontProblem();

}  // namespace distline::web
