// The help of the trigger words, built from the trigger table so that the
// words a settings file adds or renames show, and words taken away do not.
// The console prints it as lines; the IRC bot sends it as NOTICEs made of
// whole items.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/language.h"
#include "host/core/trigger_table.h"

namespace distline {

// The words of an action are listed those of the help's language first
// (#左 before !left in Japanese).
//
// One line per action that has a word: its first word with the arguments,
// the summary lined up in one column, an example and the other words.
// Example: "  !left,metres[,label]      move a label towards the start of the
//           line, e.g. !left,5,Bob (also #左)\n"
std::string HelpLines(const TriggerTable& triggers, Language language);

// The help as short items for a channel: a heading, then one item per action
// with a word, an example first ("!left,5,Bob: move a label ... (also #左)").
// Nothing when the table has no word at all.
std::vector<std::string> HelpItems(const TriggerTable& triggers, Language language);
// What sets the items apart where several share one line.
inline constexpr std::string_view kHelpItemSeparator = " | ";

// The bytes a text takes where it is sent (its encoding on a network);
// SIZE_MAX for a text that cannot be sent there.
using SentSize = std::function<std::size_t(const std::string& utf8)>;

// Joins UTF-8 items with `separator` into as few lines as fit `maxBytes`
// by `size` (the UTF-8 length when none is given), cutting only between
// items, so that a chat host sends the help in few notices. An item too
// long for a line alone stands on its own line.
// Example: JoinToFit({"aa", "bb", "cc"}, " | ", 7) -> {"aa | bb", "cc"}
std::vector<std::string> JoinToFit(const std::vector<std::string>& items,
                                   std::string_view separator, std::size_t maxBytes,
                                   const SentSize& size = {});

// One line per session word of the console, lined up like HelpLines.
// Example: "  nick NAME                 play as another nick\n"
std::string SessionHelpLines(Language language);

// HelpHeading (host/core/text_catalogue.h) heads the items.

}  // namespace distline
