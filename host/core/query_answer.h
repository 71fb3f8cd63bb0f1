// A query's answer as the players read it. The library answers !dist and
// !range with a bare notice that names neither the labels it measured nor
// the range it looked in:
//
//   NOTICE #room 距離:7m        the distance of the two labels asked
//   NOTICE #room 範囲:Orc,Bob   the labels within the range, in line order
//
// The command text the host sent says the rest, so the host reads both
// and says what was measured, in the channel's language:
//
//   Orc ↔ Bob: 7 m                     距離 Orc–Bob: 7m
//   Within 5 m of Orc: Bob              範囲 Orc から 5m 以内: Bob
//
// Everything here is pure: text in, text out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/language.h"
#include "host/core/library_loader.h"

namespace distline {

// The metres of a distance answer ("距離:7m", UTF-8); nothing for any
// other text.
// Example: ReadDistanceAnswer("距離:15m") -> 15
//          ReadDistanceAnswer("範囲:A")   -> nothing
std::optional<std::int64_t> ReadDistanceAnswer(std::string_view textUtf8);

// The labels of a range answer ("範囲:A,B", UTF-8), in line order; an
// empty list for "範囲:"; nothing for any other text. An empty item (an
// entry without a name) is left out: nobody could be told it.
// Example: ReadRangeAnswer("範囲:A,B") -> {"A", "B"}
//          ReadRangeAnswer("範囲:")    -> {}
std::optional<std::vector<std::string>> ReadRangeAnswer(std::string_view textUtf8);

// What a query asked, read from the command text sent for it (CP932,
// "nick channel word"): for Dist the two labels, for Range the centre
// label and the range. A label field left empty is the one the library
// puts in: the nick's first two bytes.
struct QueryAsked {
  std::string first;   // Dist: field 1; Range: the centre (field 2)
  std::string second;  // Dist: field 2
  std::int64_t metres = 0;  // Range: field 1, read as the library reads it
};
QueryAsked ReadQueryAsked(CommandExport command, std::string_view commandTextCp932);

// The whole sentence for the answer `replyTextUtf8` to the query sent as
// `commandTextCp932`; nothing when the answer does not read as one (the
// front end then shows the library's line as it is). A range leaves its
// centre out of the list: the asker knows where they stand.
// `plainMarks` for a network whose encoding lacks the arrow and the dash
// (DistanceAnswerText).
// Example: PresentQueryAnswer(Dist, "gm #room !dist,Orc,Bob", "距離:7m", English)
//          -> "Orc ↔ Bob: 7 m"
std::optional<std::string> PresentQueryAnswer(CommandExport command,
                                              std::string_view commandTextCp932,
                                              std::string_view replyTextUtf8, Language language,
                                              bool plainMarks = false);

}  // namespace distline
