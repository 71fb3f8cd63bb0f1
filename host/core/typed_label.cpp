/*
 * Turns a typed label into its stored form through a CP932 round trip, and checks it for group
 * brackets.
 */
#include "host/core/typed_label.h"

#include "host/core/charset.h"

namespace distline {

std::string AsStoredLabel(std::string_view typed) {
  try {
    return Cp932ToUtf8(Utf8ToCp932(typed));
  } catch (const EncodingError&) {
    return std::string(typed);
  }
}

bool HoldsGroupMarker(std::string_view typed) {
  return typed.find_first_of("[]") != std::string_view::npos;
}

}  // namespace distline
