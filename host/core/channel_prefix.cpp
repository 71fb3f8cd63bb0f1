/*
 * Wraps a non-empty channel name in brackets followed by a blank.
 */
#include "host/core/channel_prefix.h"

namespace distline {

std::string ChannelPrefix(std::string_view channel) {
  if (channel.empty()) return {};
  return "[" + std::string(channel) + "] ";
}

}  // namespace distline
