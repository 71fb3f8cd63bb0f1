// The texts of the turn order, in English and in Japanese: the notice of
// every pass, the order shown to one player, and why a step is not taken.
// Like every text of the host's (host/core/text_catalogue.h), chosen per
// call by language; a front end only chooses where a text goes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/language.h"
#include "host/core/turn_order.h"

namespace distline {

// The trigger words the texts suggest, in the language of the answer
// ("!order" or "#順番"); "" when the table has none, and the hint is left out.
struct TurnWords {
  std::string_view order;
  std::string_view next;
};

// The channel NOTICE on every pass of the turn. `players` are the nicks
// that play the acting label (by !iam), named so that their clients
// highlight the line; none, and the nick part is left out.
// Example: TurnPassNotice(2, "Bob", {"bob"}, English) -> "Round 2: Bob (bob) acts"
//          TurnPassNotice(2, "Bob", {"bob"}, Japanese) -> "第2ラウンド: Bob (bob) の手番"
//          TurnPassNotice(1, "Orc", {}, English) -> "Round 1: Orc acts"
std::string TurnPassNotice(int round, std::string_view label,
                           const std::vector<std::string>& players, Language language);

// !order alone: the order, shown to the asker only.
// Example: TurnOrderText(R2 Orc >Bob Ann, English)
//          -> "Turn order, round 2: Orc, Bob (acts), Ann"
std::string TurnOrderText(const TurnOrder& order, Language language);

// The line under the picture of a map word: the order as the topic shows
// it (`segment`, "R2 Orc >Bob Ann", labels left out as "…+3").
// Example: MapOrderLine("R2 Orc >Bob Ann", English)  -> "R2 Orc >Bob Ann"
//          MapOrderLine("R2 Orc >Bob Ann", Japanese) -> "第2ラウンド Orc >Bob Ann"
std::string MapOrderLine(std::string_view segment, Language language);

// Why a step of the turn order is not taken.
// Example: TurnRefusalText({NotInOrder, "Eve"}, {"!order", "!next"}, English)
//          -> "Not run: \"Eve\" is not in the turn order; add it with !order,+Eve"
std::string TurnRefusalText(const TurnRefusal& refusal, const TurnWords& words, Language language);

// After !add: the new label is on the map but in no order, and how to add it.
// Example: "\"Eve\" joins the map but not the turn order: add it with !order,+Eve"
std::string AddedOutsideOrderText(std::string_view label, std::string_view orderWord,
                                  Language language);

// After !end: the fight is over (in `round`, when it had an order) and
// `undoWord` brings the map back ("" leaves the hint out).
// Example: FightEndedText(3, "!undo", English)
//          -> "The fight is over, in round 3; !undo brings the map back"
std::string FightEndedText(std::optional<int> round, std::string_view undoWord, Language language);

}  // namespace distline
