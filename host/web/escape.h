// Outside text (labels, nicks, channel names) made safe for the page, the
// SVG and the JSON: whatever a player names a character, it shows as text
// and never as markup or script.
#pragma once

#include <string>
#include <string_view>

namespace distline::web {

// Text for HTML or XML (SVG) content and quoted attribute values: & < > "
// ' as character references; control characters, which XML does not allow,
// and bytes that are not UTF-8 as U+FFFD.
// Example: EscapeMarkup("<b>&") -> "&lt;b&gt;&amp;"
std::string EscapeMarkup(std::string_view utf8);

// The text as a JSON string with its quotes; "<", ">" and "&" as \u
// escapes too, so the JSON can sit in any page; bytes that are not UTF-8
// as U+FFFD.
// Example: JsonString("a\"<") -> "\"a\\\"\\u003c\""
std::string JsonString(std::string_view utf8);

// The text for a URL path segment: everything but unreserved ASCII
// percent-encoded.
// Example: PercentEncode("#練") -> "%23%E7%B7%B4"
std::string PercentEncode(std::string_view bytes);

}  // namespace distline::web
