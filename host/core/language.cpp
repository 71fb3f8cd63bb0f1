/*
 * Maps "en" or "ja", in any ASCII case, to a Language; any other name gives nothing.
 */
#include "host/core/language.h"

#include "host/core/ascii.h"

namespace distline {

std::optional<Language> LanguageNamed(std::string_view name) {
  if (EqualIgnoringAsciiCase(name, "en")) return Language::English;
  if (EqualIgnoringAsciiCase(name, "ja")) return Language::Japanese;
  return std::nullopt;
}

}  // namespace distline
