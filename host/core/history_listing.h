// What !history shows: the newest changes of a channel, one line each with
// who made it, how long ago, the command and the map it left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/channel_history.h"
#include "host/core/language.h"

namespace distline {

inline constexpr std::size_t kHistoryListingLength = 5;

struct HistoryListingLine {
  HistoryEntry::Kind kind;
  std::string nick;         // UTF-8
  std::int64_t ageSeconds;  // never negative, also when the clock went back
  std::string command;      // UTF-8: as typed, or the topic set by hand
  std::string mapCp932;     // the map after the change, "" when it was lost
  std::string order = {};   // UTF-8: the turn order after it, "" for none
};

// The newest `count` entries of `history` (which may be null), oldest
// first, so that the last line shows the map as it is now.
std::vector<HistoryListingLine> RecentChanges(const ChannelHistory* history, std::int64_t now,
                                              std::size_t count = kHistoryListingLength);

// An age as a player reads it, in whole units rounded down: seconds under
// a minute, minutes under an hour, hours under two days, then days.
// Example: AgeText(75, English) -> "1 min ago"; AgeText(75, Japanese) -> "1分前"
std::string AgeText(std::int64_t seconds, Language language);

}  // namespace distline
