/*
 * Counts lines per target in windows that start with the first line after the last window ran out,
 * forgetting the target whose window started earliest when the table is full.
 */
#include "host/weechat/chatter_budget.h"

#include <algorithm>

namespace distline::weechat {

bool ChatterBudget::Allow(std::string_view target, Clock::time_point now) {
  auto found = windows_.find(target);
  if (found == windows_.end()) {
    if (windows_.size() >= kMaxTargets) ForgetOldest();
    found = windows_.emplace(std::string(target), Window{now, 0}).first;
  }
  Window& window = found->second;
  // A window started at 0 s is replaced by a line at 31 s, which then counts as the first of the
  // new window.
  if (now - window.start >= kWindow) window = {now, 0};
  if (window.lines >= kLinesPerWindow) return false;
  ++window.lines;
  return true;
}

void ChatterBudget::ForgetOldest() {
  const auto oldest = std::ranges::min_element(
      windows_, {}, [](const auto& entry) { return entry.second.start; });
  if (oldest != windows_.end()) windows_.erase(oldest);
}

}  // namespace distline::weechat
