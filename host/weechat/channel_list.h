// The channels the plugin plays in: the setting plugins.var.distline.channels,
// a comma-separated list of SERVER.#channel, where SERVER is the name of
// the server in WeeChat (`/server list`) and #channel the channel as the
// store keys its line:
//
//   libera.#battle, local.#設定テスト
//
// Blanks around the items are left out, an empty item is skipped, and a
// channel listed twice is one channel. Nothing here knows WeeChat: the
// list is text in and text out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace distline::weechat {

// One channel of the list.
struct PlayedChannel {
  std::string server;   // WeeChat's name of the server
  std::string channel;  // "#battle": the channel as its map is stored
  bool operator==(const PlayedChannel&) const = default;
};

// How many channels the list holds at most: every channel costs a table
// and a line in the store, and the setting is text anybody may paste.
inline constexpr std::size_t kMaxPlayedChannels = 200;

// Why an item of the list cannot be played.
struct ChannelListProblem {
  std::string item;  // the item as written
  std::string why;   // in English
};

struct ChannelList {
  std::vector<PlayedChannel> channels;
  std::vector<ChannelListProblem> problems;
};

// Reads one item ("libera.#battle"); nothing when it is no SERVER.#channel
// or either name holds what a channel name cannot (a blank, ",", ";", BEL).
// The channel starts at the first "." followed by a channel prefix
// (# & + !), so a server name may hold dots of its own.
// Example: ReadPlayedChannel("irc.example.#a.b") -> {"irc.example", "#a.b"}
//          ReadPlayedChannel("#battle")          -> nothing (no server)
std::optional<PlayedChannel> ReadPlayedChannel(std::string_view item);

// Reads the setting's value. An item that names no channel, or a channel
// whose map the store cannot key, is a problem and not played; so is a
// channel of the same name on a second server, since one store folder
// keys each channel's line by its name alone.
ChannelList ReadChannelList(std::string_view setting);

// The setting's value for `channels`: "libera.#battle,local.#b".
std::string WriteChannelList(const std::vector<PlayedChannel>& channels);

// Whether two channel names are the same channel: IRC compares them
// without regard to ASCII case.
bool SameChannel(std::string_view a, std::string_view b);

// The channel of `channels` that is `channel` on `server`, if any.
const PlayedChannel* FindPlayed(const std::vector<PlayedChannel>& channels,
                                std::string_view server, std::string_view channel);

}  // namespace distline::weechat
