// A channel topic as the host reads and writes it: a battle map as its
// first word, then the text the players keep behind it.
//
//   Orc-5m-Bob | round 2        map "Orc-5m-Bob", rest "round 2"
//   Welcome to the battle       no map, rest "Welcome to the battle"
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
// and not every label is a number (dates, scores, "24/7"), and CP932 can
// write it (the library keeps its maps in CP932, so "Orc\u202e-5m-Bob" is
// no map anywhere: not for the bot, not for the web page). The line the
// host itself last published for a channel is its map whatever it looks
// like ("1-5m-2" is a map of two characters called 1 and 2).
//
// A new map never removes text it did not make: whatever followed the old
// map stays behind the new one, and an ordinary topic stays whole behind
// it, set apart by " | ".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/turn_segment.h"

namespace distline {

// What sets the parts of a topic apart: the map, the host's own segments
// after it, and the players' text.
inline constexpr std::string_view kTopicBar = " | ";

// A topic read into its parts (UTF-8).
struct Topic {
  // The map word; "" when the topic's first word is no map.
  std::string map;
  // The text that stays behind a map, byte for byte: after a map and " | ",
  // the text behind the bar ("round 2"); after a map and anything else, the
  // bytes as they follow it, blanks first ("  x"); for a topic without a
  // map, the whole topic without its leading blanks.
  std::string rest;

  bool operator==(const Topic&) const = default;
};

// Reads `topic` (UTF-8). `ownLine` is the channel's newest line, which the
// host published ("" for none): a first word equal to it is the map
// whatever it looks like. Only spaces separate words (a tab is part of a
// word), as the library's Save reads the topic.
// Example: ReadTopic("Orc-5m-Bob | round 2")   -> {"Orc-5m-Bob", "round 2"}
//          ReadTopic("  A-5m-B  x")            -> {"A-5m-B", "  x"}
//          ReadTopic("24/7 roleplay")          -> {"", "24/7 roleplay"}
//          ReadTopic("1-5m-2 | x", "1-5m-2")   -> {"1-5m-2", "x"}
Topic ReadTopic(std::string_view topic, std::string_view ownLine = {});

// The topic made of a map and its rest; ReadTopic gives the parts back.
// Example: ComposeTopic({"Orc-5m-Bob", "round 2"}) -> "Orc-5m-Bob | round 2"
//          ComposeTopic({"A-5m-B", "  x"})         -> "A-5m-B  x"
//          ComposeTopic({"A-5m-B", ""})            -> "A-5m-B"
std::string ComposeTopic(const Topic& topic);

// The topic a `!set` makes of its new `line` when the player typed text
// after its word in the same message (`!set,Orc-5m-Bob | round 2`): the
// typed text follows the new map in place of what followed the old one; an
// ordinary topic (`old` without a map) stays behind both. The turn order
// of `old` stays in front of the typed text, with the labels the new map
// still holds (OrderOnNewMap).
// Example: TopicWithTypedText("Orc-5m-Bob", " | round 2", {"A-1m-B", "x"})
//            -> {"Orc-5m-Bob", "round 2"}
//          TopicWithTypedText("Orc-5m-Bob", "| round 2", {"", "Welcome"})
//            -> {"Orc-5m-Bob", "round 2 | Welcome"}
//          TopicWithTypedText("Orc-5m-Bob", " | round 2", {"Orc-1m-Bob-1m-Ann", "R1 >Orc Ann"})
//            -> {"Orc-5m-Bob", "R1 >Orc | round 2"}
Topic TopicWithTypedText(std::string_view line, std::string_view typed, const Topic& old);

// Whether `word` (UTF-8 or CP932; only ASCII bytes are looked at) follows
// the map grammar above; whether CP932 can write it is not asked.
// Example: ReadsAsMap("A-5m-[B/C]") -> true
//          ReadsAsMap("Sci-fi")     -> false
//          ReadsAsMap("24/7")       -> false
bool ReadsAsMap(std::string_view word);

// The turn order's segment at the start of a topic's rest (turn_segment.h),
// read only behind a map and only when every label it shows stands on
// that map: text the players typed that happens to look like a segment
// ("R2 >me") belongs to the players. Nothing for a topic without one.
// Example: TurnSegmentOf({"Orc-5m-Bob", "R1 >Orc Bob | notes"})
//            -> {{R1 >Orc Bob, 0}, "notes"}
std::optional<SegmentAndRest> TurnSegmentOf(const Topic& topic);

// The players' text of a topic's rest: the rest without the segment.
std::string TextAfterOrder(const Topic& topic);

// `topic` with its segment replaced by `order` (none: taken out), in full,
// the players' text kept behind it. For a topic whose labels are cut to fit
// a budget, see topic_budget.h.
// Example: WithOrder({"Orc-5m-Bob", "notes"}, R1 >Orc Bob)
//            -> {"Orc-5m-Bob", "R1 >Orc Bob | notes"}
Topic WithOrder(const Topic& topic, const std::optional<TurnOrder>& order);

// The segment of `topic` as it shows it, labels left out included
// ("R2 >Bob …+3"); "" for a topic without one. What a map word shows under
// the picture.
std::string ShownOrderOf(const Topic& topic);

// The order of a topic's segment when it shows the whole order; nothing
// for a topic without one or with labels left out (the history then holds
// the whole order).
std::optional<TurnOrder> WholeOrderOf(const Topic& topic);

// The order a new map keeps of the old topic's: the labels no longer on
// `newMap` leave it (RemoveFromOrder, so that the turn passes on when the
// acting one left). Nothing when the old topic had none.
std::optional<TurnOrder> OrderOnNewMap(const Topic& old, std::string_view newMap);

// The segment's text for an order in full, as the history keeps it
// ("R2 Orc >Bob Ann"), "" for none; and the order such a text holds.
std::string OrderText(const std::optional<TurnOrder>& order);
std::optional<TurnOrder> OrderFromText(std::string_view text);

}  // namespace distline
