#include "host/irc/wire/leaving.h"

#include <algorithm>

namespace distline::irc {

std::chrono::milliseconds LeavingInterval(std::size_t waiting, std::chrono::milliseconds usual,
                                          std::chrono::milliseconds limit) {
  if (waiting == 0) return usual;
  // The last line must leave before the limit: waiting lines, waiting gaps
  // after the first (which goes at once when the bucket allows).
  const std::chrono::milliseconds fitting =
      limit / static_cast<std::chrono::milliseconds::rep>(waiting);
  if (usual <= fitting) return usual;
  return std::min(usual, std::max(fitting, kQuickestLeavingInterval));
}

}  // namespace distline::irc
