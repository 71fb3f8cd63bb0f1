// The words of the web page in each language the host speaks, and the
// language a reader asks for. A channel's page speaks the channel's
// language; the list of channels, which belongs to no channel, speaks the
// one the reader's browser prefers (Accept-Language).
#pragma once

#include <string>
#include <string_view>

#include "host/core/language.h"

namespace distline::web {

struct PageWords {
  std::string_view htmlLanguage;  // the lang attribute: "en", "ja"
  std::string_view listTitle;     // the list of channels
  std::string_view listHeading;
  std::string_view noChannel;
  std::string_view channelColumn, charactersColumn, lastChangeColumn, byColumn;
  std::string_view allMaps;
  std::string_view lastChange;    // "last change {when} by {who}" in two parts
  std::string_view lastChangeBy;
  std::string_view lastChangeEnd;
  std::string_view whenColumn, whoColumn, whatColumn, mapAfterColumn;
  std::string_view topicSetByHand;
  std::string_view emptyMap;
  std::string_view mapOf;         // "map of " before the channel, or after it
  bool channelFirst;              // "#room のマップ"
  std::string_view notFoundTitle, notFoundHeading, notFoundText;
  // The live part's status, shown beside the links.
  std::string_view asOfLoading, live, reconnecting, gone;
  // The turn order beside the map: "Turn order", "Round 2", "acts now".
  std::string_view turnOrder, roundBefore, roundAfter, actsNow;
};

const PageWords& WordsOf(Language language);

// The language of an Accept-Language header ("ja,en-US;q=0.9"): the
// supported one with the highest weight, English when none is.
Language PreferredLanguage(std::string_view acceptLanguage);

// "map of #room", "#room のマップ".
std::string MapTitle(std::string_view channel, Language language);

}  // namespace distline::web
