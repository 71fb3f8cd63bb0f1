// IRC text formatting (bold, colours, italics, ...) and the other control
// characters a chat line may hold. Clients put the codes in on their own, so
// a command typed in bold is still a command; any other control character
// in a command is refused, so it never reaches a topic or the log.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace distline::irc {

// The text without its formatting codes: bold \x02, colour \x03 with up to
// two digits and an optional comma and two more, hex colour \x04 with up to
// six hex digits (and a comma and six more), reset \x0F, monospace \x11,
// reverse \x16, italic \x1D, strike \x1E and underline \x1F. Works on the
// wire bytes of any of the bot's encodings: none of these bytes, nor the
// digits after a colour code, can be part of a multi-byte character.
// Example: StripFormatting("\x02!left,3,A\x02 \x03" "4,1red") -> "!left,3,A red"
std::string StripFormatting(std::string_view text);

// FirstControlCharacter (host/core/printable_text.h) finds what is refused.

}  // namespace distline::irc
