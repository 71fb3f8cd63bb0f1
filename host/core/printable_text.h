// Outside text made safe to show on a terminal or in a log: every control
// character escaped, so that what a user typed (or a server sent) stays one
// line and changes nothing on the operator's screen. The bot's log and the
// console's messages on standard error both show text this way.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace distline {

// The text with every control character shown as \xHH (C0 and DEL) or
// \u00HH (the C1 controls U+0080 to U+009F, in UTF-8), so that it stays
// one line on a terminal and changes nothing there.
// Example: Printable("a\x1B]0;x\x07") -> "a\\x1B]0;x\\x07"
std::string Printable(std::string_view text);

// The length of the control character that starts at `at`: 1 for a C0
// control or DEL, 2 for a C1 control in UTF-8 (U+0080 to U+009F), 0 for
// anything else.
std::size_t ControlCharacterLength(std::string_view text, std::size_t at);

// The first control character of UTF-8 text as Printable shows it ("\x1B",
// "\u009B"); nothing when there is none. A chat host refuses a command that
// holds one, so that it never reaches a topic or a log.
std::optional<std::string> FirstControlCharacter(std::string_view utf8);

}  // namespace distline
