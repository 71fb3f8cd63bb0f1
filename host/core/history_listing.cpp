/*
 * Lists a channel's newest changes and words their ages. RecentChanges copies the last entries in
 * order with an age from `now`; AgeText turns such an age into a short phrase in the player's
 * language.
 */
#include "host/core/history_listing.h"

#include <algorithm>

namespace distline {

std::vector<HistoryListingLine> RecentChanges(const ChannelHistory* history, std::int64_t now,
                                              std::size_t count) {
  std::vector<HistoryListingLine> lines;
  if (history == nullptr) return lines;
  const auto& entries = history->entries;
  // With 8 entries and count 5, first is 3, so entries 3 to 7 are listed; with fewer entries than
  // count, all are listed and nothing underflows.
  const std::size_t first = entries.size() > count ? entries.size() - count : 0;
  for (std::size_t i = first; i < entries.size(); ++i) {
    const HistoryEntry& entry = entries[i];
    // Clamped to 0, so an entry stamped after `now` shows as just made.
    lines.push_back({entry.kind, entry.nick, std::max<std::int64_t>(0, now - entry.time),
                     entry.command, entry.after, entry.orderAfter});
  }
  return lines;
}

std::string AgeText(std::int64_t seconds, Language language) {
  const bool ja = language == Language::Japanese;
  constexpr std::int64_t kMinute = 60;
  constexpr std::int64_t kHour = 60 * kMinute;
  constexpr std::int64_t kDay = 24 * kHour;
  seconds = std::max<std::int64_t>(0, seconds);
  if (seconds < kMinute) {
    return std::to_string(seconds) + (ja ? "秒前" : " s ago");
  }
  if (seconds < kHour) {
    return std::to_string(seconds / kMinute) + (ja ? "分前" : " min ago");
  }
  // Hours run to 47: 172799 s gives "47 h ago", 172800 s gives "2 days ago".
  if (seconds < 2 * kDay) {
    return std::to_string(seconds / kHour) + (ja ? "時間前" : " h ago");
  }
  return std::to_string(seconds / kDay) + (ja ? "日前" : " days ago");
}

}  // namespace distline
