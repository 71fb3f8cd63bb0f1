// The turn order as the topic shows it: a segment the host owns, right
// after the map, before any text the players typed:
//
//   Orc-5m-Bob-3m-Ann | R2 Orc >Bob Ann | round notes…
//                       ^^^^^^^^^^^^^^^
// The functions here read and write what follows the map's " | ":
//
//   after-map = segment [ " | " rest ]   (the segment from the first byte)
//   segment   = "R" round { " " label } " >" label { " " label } [ " …+" count ]
//   round     = 1 to 9999, no leading zero
//   count     = 1 or more, no leading zero
//
// - ">" is read as a mark only at the start of a word: the label after it
//   acts now. A segment marks exactly one label; no label starts with ">"
//   (CanStandInOrder), so the mark is never part of a label.
// - "…+N" (U+2026 HORIZONTAL ELLIPSIS, "+", digits) may only close the
//   segment: N labels of the order are left out because the topic would be
//   too long otherwise. No label starts with "…+", so the mark is never a
//   label. Where the left-out labels stood is not told: the whole order is
//   kept in the history; the topic shows whose turn it is.
// - Labels hold no blank, "-", "/", "=", "[", "]", "," or "|", so a word is
//   a label or a mark, and " | " always ends the segment.
// - Words are separated by spaces; the host writes one, and reads runs.
// The rest after " | " is the players' text and is kept byte for byte.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/turn_order.h"

namespace distline {

// A segment as read: the labels it shows, and how many it leaves out.
struct TurnSegment {
  TurnOrder shown;          // the whole order when `leftOut` is 0
  std::size_t leftOut = 0;  // "…+3" -> 3
  bool operator==(const TurnSegment&) const = default;
};

struct SegmentAndRest {
  TurnSegment segment;
  std::string rest;  // the text after the segment's " | ", "" when none
  bool operator==(const SegmentAndRest&) const = default;
};

// The segment at the start of `afterMap` (the topic's text after the map's
// " | "), or nothing when that text does not read as a segment, such as
// notes the players typed.
// Example: ReadTurnSegment("R2 Orc >Bob Ann | round notes")
//            -> {{R2 Orc >Bob Ann, 0}, "round notes"}
//          ReadTurnSegment("R2 >Bob …+3") -> {{R2 >Bob, 3}, ""}
//          ReadTurnSegment("Round 2 tonight") -> nothing
std::optional<SegmentAndRest> ReadTurnSegment(std::string_view afterMap);

// The text after the map for `segment` followed by `rest`.
// Example: ComposeTurnSegment({R2 Orc >Bob Ann, 0}, "round notes")
//            -> "R2 Orc >Bob Ann | round notes"
//          ComposeTurnSegment({R1 >Orc Bob, 0}, "") -> "R1 >Orc Bob"
std::string ComposeTurnSegment(const TurnSegment& segment, std::string_view rest);

// The bytes a UTF-8 text takes on the wire.
using WireLength = std::function<std::size_t(std::string_view utf8)>;
std::size_t Utf8WireLength(std::string_view utf8);
// In CP932; text that CP932 cannot hold counts as too long for any budget.
std::size_t Cp932WireLength(std::string_view utf8);

// The text after the map for `order` and `rest`, within `maxBytes` as
// `length` counts them: the whole order when it fits; else labels are left
// out, those after the acting one first (from the last), then those before
// it (from the first), until it fits (`R2 >Bob …+3`). Nothing when even
// the acting label alone does not fit; the rest is never cut.
// Example: ComposeTurnSegmentToFit(R2 Orc >Bob Ann Eve Kim, "", 17, Utf8WireLength)
//            -> "R2 Orc >Bob …+3"
std::optional<std::string> ComposeTurnSegmentToFit(const TurnOrder& order, std::string_view rest,
                                                   std::size_t maxBytes, const WireLength& length);

}  // namespace distline
