#include "host/core/language.h"

#include <algorithm>

namespace distline {

std::optional<Language> LanguageNamed(std::string_view name) {
  const auto same = [&](std::string_view code) {
    return std::equal(name.begin(), name.end(), code.begin(), code.end(), [](char a, char b) {
      return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
  };
  if (same("en")) return Language::English;
  if (same("ja")) return Language::Japanese;
  return std::nullopt;
}

}  // namespace distline
