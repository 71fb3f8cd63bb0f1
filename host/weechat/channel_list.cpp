/*
 * Reads and writes the plugin's channel setting as text. ReadChannelList splits the value at
 * commas, reads each item with ReadPlayedChannel, and keeps a channel only when the store can key
 * it, its name is new and the cap is not reached; each other item becomes a problem with its
 * reason. WriteChannelList joins channels into text that ReadChannelList reads again, and
 * SameChannel and FindPlayed compare names without ASCII case.
 */
#include "host/weechat/channel_list.h"

#include <algorithm>

#include "host/core/ascii.h"
#include "host/core/channel_key.h"

namespace distline::weechat {

namespace {

constexpr std::string_view kChannelPrefixes = "#&+!";

// The items of a comma-separated text, blanks around each left out.
std::vector<std::string_view> Items(std::string_view text) {
  std::vector<std::string_view> items;
  while (true) {
    // Without a comma, substr takes the rest; "a," gives "a" and an empty item, and an empty text
    // gives one empty item, which ReadChannelList skips.
    const std::size_t comma = text.find(',');
    items.push_back(Trim(text.substr(0, comma)));
    if (comma == std::string_view::npos) return items;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

std::optional<PlayedChannel> ReadPlayedChannel(std::string_view item) {
  for (std::size_t dot = item.find('.'); dot != std::string_view::npos;
       dot = item.find('.', dot + 1)) {
    // A dot at 0 leaves no server, and one at the end leaves no channel; for "irc.example.#a.b"
    // the dot at 3 is followed by 'e' and skipped, the one at 11 by '#'.
    if (dot == 0 || dot + 2 > item.size()) continue;
    if (kChannelPrefixes.find(item[dot + 1]) == std::string_view::npos) continue;
    const std::string_view server = item.substr(0, dot);
    const std::string_view channel = item.substr(dot + 1);
    // ";" would end the channel early in the IRC plugin's send requests.
    if (channel.size() < 2 || channel.find_first_of(" ,;\a") != std::string_view::npos ||
        server.find(';') != std::string_view::npos) {
      return std::nullopt;
    }
    return PlayedChannel{std::string(server), std::string(channel)};
  }
  // No dot in the item is followed by a channel prefix.
  return std::nullopt;
}

ChannelList ReadChannelList(std::string_view setting) {
  ChannelList list;
  for (const std::string_view item : Items(setting)) {
    if (item.empty()) continue;
    const std::optional<PlayedChannel> played = ReadPlayedChannel(item);
    if (!played) {
      list.problems.push_back({std::string(item), "it is no SERVER.#channel"});
      continue;
    }
    if (const auto problem = StoreKeyProblem(played->channel)) {
      list.problems.push_back({std::string(item), "its map cannot be stored: " + *problem});
      continue;
    }
    // A repeat on the same server, in any case, is dropped without a problem; only another server
    // makes one.
    const auto sameName = std::ranges::find_if(list.channels, [&](const PlayedChannel& known) {
      return SameChannel(known.channel, played->channel);
    });
    if (sameName != list.channels.end()) {
      if (!EqualIgnoringAsciiCase(sameName->server, played->server)) {
        list.problems.push_back({std::string(item), "the store keeps one map for " +
                                                        played->channel + ", played on " +
                                                        sameName->server + " already"});
      }
      continue;
    }
    // Checked after the repeats, so listing a channel twice never uses up the cap.
    if (list.channels.size() >= kMaxPlayedChannels) {
      list.problems.push_back(
          {std::string(item), "more than " + std::to_string(kMaxPlayedChannels) + " channels"});
      continue;
    }
    list.channels.push_back(*played);
  }
  return list;
}

std::string WriteChannelList(const std::vector<PlayedChannel>& channels) {
  std::string text;
  for (const PlayedChannel& played : channels) {
    if (!text.empty()) text += ',';
    text += played.server + "." + played.channel;
  }
  return text;
}

bool SameChannel(std::string_view a, std::string_view b) { return EqualIgnoringAsciiCase(a, b); }

const PlayedChannel* FindPlayed(const std::vector<PlayedChannel>& channels,
                                std::string_view server, std::string_view channel) {
  const auto found = std::ranges::find_if(channels, [&](const PlayedChannel& played) {
    return EqualIgnoringAsciiCase(played.server, server) && SameChannel(played.channel, channel);
  });
  // The pointer points into `channels` and holds only while that vector is unchanged.
  return found == channels.end() ? nullptr : &*found;
}

}  // namespace distline::weechat
