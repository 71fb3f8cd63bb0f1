#include "host/irc/wire/line_budget.h"

#include <algorithm>
#include <limits>

#include "host/core/charset.h"
#include "host/core/help_text.h"
#include "host/core/utf8.h"
#include "host/irc/wire/line_framer.h"

namespace distline::irc {
namespace {

std::size_t RoomAfter(std::size_t overhead) {
  return overhead >= kMaxLineBytes ? 0 : kMaxLineBytes - overhead;
}

}  // namespace

std::size_t MaxRelayedText(std::string_view ownPrefix, std::string_view command,
                           std::string_view target) {
  // ":" prefix " " command " " target " :"
  return RoomAfter(1 + ownPrefix.size() + 1 + command.size() + 1 + target.size() + 2);
}

std::size_t MaxTopicBytes(const TopicEcho& echo, std::string_view channel) {
  const std::size_t relayed = MaxRelayedText(echo.ownPrefix, "TOPIC", channel);
  // ":" server " 332 " nick " " channel " :"
  const std::size_t onJoin =
      RoomAfter(1 + echo.serverName.size() + 5 + echo.ownNick.size() + 1 + channel.size() + 2);
  const std::size_t fits = std::min(relayed, onJoin);
  return echo.topicLength ? std::min(fits, *echo.topicLength) : fits;
}

std::vector<std::string> SplitToFit(std::string_view utf8, std::size_t maxBytes,
                                    const WireCodec& codec) {
  std::vector<std::size_t> ends;  // where each character ends
  for (std::size_t at = 0; at < utf8.size();) {
    at += NextCharacter(utf8.substr(at)).length;
    ends.push_back(at);
  }
  std::vector<std::string> pieces;
  std::size_t first = 0;  // the first character not yet handed out
  while (first < ends.size()) {
    const std::size_t start = first == 0 ? 0 : ends[first - 1];
    const auto encodeUpTo = [&](std::size_t last) {
      return codec.Encode(utf8.substr(start, ends[last] - start));
    };
    // Each character takes at least one byte, and the encoding of a longer
    // run is never shorter, so the run that fits is found by halving.
    std::size_t fits = first;  // one past the last character that fits
    std::size_t tooMany = std::min(ends.size(), first + maxBytes) + 1;
    std::string fitting;
    while (fits + 1 < tooMany) {
      const std::size_t middle = fits + (tooMany - fits) / 2;
      std::string wire = encodeUpTo(middle - 1);
      if (wire.size() <= maxBytes) {
        fits = middle;
        fitting = std::move(wire);
      } else {
        tooMany = middle;
      }
    }
    if (fits == first) {
      encodeUpTo(first);  // still refuses a character the encoding lacks
      ++first;            // a character that alone does not fit is dropped
      continue;
    }
    pieces.push_back(std::move(fitting));
    first = fits;
  }
  return pieces;
}

std::vector<std::string> JoinToFit(const std::vector<std::string>& items,
                                   std::string_view separator, std::size_t maxBytes,
                                   const WireCodec& codec) {
  // Text the codec cannot carry fits nowhere; SendNotice says so in its place.
  return distline::JoinToFit(items, separator, maxBytes, [&codec](const std::string& text) {
    try {
      return codec.Encode(text).size();
    } catch (const EncodingError&) {
      return std::numeric_limits<std::size_t>::max();
    }
  });
}

}  // namespace distline::irc
