// The language of what the host says to players: its notices in a channel,
// the refusals and the help. The library's own replies (距離:5m) are the
// library's and stay as they are.
#pragma once

#include <optional>
#include <string_view>

namespace distline {

enum class Language { English, Japanese };

// "en" or "ja", any case.
std::optional<Language> LanguageNamed(std::string_view name);

}  // namespace distline
