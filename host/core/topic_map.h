// Whether a channel topic starts with a battle map, or is ordinary text.
//
// The store keeps whatever first word of a topic it is handed, so the host
// decides first: a topic like "2026-12-18 next session" or
// "https://example.org/wiki - session 12" must never be taken for a map,
// stored, and then rewritten by the next command. A first word reads as a
// map when it follows the grammar the library writes:
//
//   map   = item { gap item }          (two labels at least)
//   gap   = "-" digits "m-"  |  "/"
//   item  = label  |  "[" label { "/" label } "]"
//   label = one or more bytes, none of them "-", "/", "[", "]"
//
// and not every label is a number (dates, scores, "24/7"). The line the
// host itself last published for a channel is its map whatever it looks
// like ("1-5m-2" is a map of two characters called 1 and 2).
#pragma once

#include <string>
#include <string_view>

namespace distline {

// Whether `word` (UTF-8 or CP932; only ASCII bytes are looked at) reads as
// a map by the grammar above.
// Example: ReadsAsMap("A-5m-[B/C]") -> true
//          ReadsAsMap("Sci-fi")     -> false
//          ReadsAsMap("24/7")       -> false
bool ReadsAsMap(std::string_view word);

// The map a topic starts with: its first word when that reads as a map or
// is `ownLine` (the channel's newest line, which the host published);
// "" when the topic is ordinary text or empty.
// Example: TopicMap("Orc-5m-Bob | round 2", "")   -> "Orc-5m-Bob"
//          TopicMap("24/7 roleplay", "")          -> ""
//          TopicMap("1-5m-2 | round 2", "1-5m-2") -> "1-5m-2"
std::string_view TopicMap(std::string_view topic, std::string_view ownLine);

// The topic a `!set` makes when the player typed text after its word in
// the same message (`!set,Orc-5m-Bob | round 2`): the typed text follows
// the new map in place of what followed the old one; an ordinary topic
// (`oldTopic` without a map, see TopicMap) stays behind both.
// Example: TopicWithTypedText("Orc-5m-Bob", " | round 2", "A-1m-B | x", "A-1m-B")
//            -> "Orc-5m-Bob | round 2"
//          TopicWithTypedText("Orc-5m-Bob", "| round 2", "Welcome", "")
//            -> "Orc-5m-Bob | round 2 | Welcome"
std::string TopicWithTypedText(std::string_view line, std::string_view typed,
                               std::string_view oldTopic, std::string_view oldLine);

}  // namespace distline
