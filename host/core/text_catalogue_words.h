// The few words the catalogue's texts share, whichever front end they are
// for: which language a text is in, and how a notice names the map.
#pragma once

#include <string>
#include <string_view>

#include "host/core/language.h"

namespace distline {

inline bool InJapanese(Language language) { return language == Language::Japanese; }

// How a notice names the map the channel shows.
inline std::string TheMapIs(Language language, std::string_view mapUtf8) {
  if (InJapanese(language)) {
    return mapUtf8.empty() ? "距離線はありません" : "現在の距離線: " + std::string(mapUtf8);
  }
  return mapUtf8.empty() ? "the channel has no map" : "the map is " + std::string(mapUtf8);
}

}  // namespace distline
