/*
 * Converts the host's history book of a channel into the page's entries, keeping only the newest
 * kHistoryKept and turning each entry's seconds into a time point and its map text from CP932 into
 * UTF-8.
 */
#include "host/web/page_history.h"

#include <chrono>
#include <iterator>

#include "host/core/charset.h"

namespace distline::web {

std::deque<HistoryEntry> PageHistory(const ChannelHistory* channel) {
  std::deque<HistoryEntry> history;
  if (channel == nullptr) return history;
  const auto& entries = channel->entries;
  // The count of oldest entries to skip: 25 entries with a limit of 20 skip 5, and fewer entries
  // than the limit skip none.
  const std::size_t skipped = entries.size() > kHistoryKept ? entries.size() - kHistoryKept : 0;
  for (auto entry = std::next(entries.begin(), static_cast<std::ptrdiff_t>(skipped));
       entry != entries.end(); ++entry) {
    // A topic set by hand gets an empty command, which the page shows as its topicSetByHand words.
    const bool byHand = entry->kind == distline::HistoryEntry::Kind::Topic;
    history.push_back({std::chrono::system_clock::time_point(std::chrono::seconds(entry->time)),
                       entry->nick, byHand ? "" : entry->command, Cp932ToUtf8(entry->after)});
  }
  return history;
}

}  // namespace distline::web
