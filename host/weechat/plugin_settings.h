// The plugin's settings, below plugins.var.distline:
//
//   channels                 the channels played in: SERVER.#channel, comma-separated
//   store                    the folder of distance.ini and the history
//   language                 the language of every channel: en or ja
//   language.SERVER.#channel one channel's own language, over the one above
//
// Every setting is read when it is needed or when it changes, so that a
// change takes effect at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/language.h"
#include "host/weechat/channel_list.h"

namespace distline::weechat {

inline constexpr const char* kChannelsSetting = "channels";
inline constexpr const char* kStoreSetting = "store";
inline constexpr const char* kLanguageSetting = "language";

// The value of plugins.var.distline.NAME; "" when unset.
std::string Setting(const std::string& name);

// "language.libera.#battle": the setting of one channel's language.
std::string ChannelLanguageSetting(const PlayedChannel& where);

// The language the channel is answered in: its own setting when that names
// a language, else the plugin's, else English.
Language ChannelLanguage(const PlayedChannel& where);

}  // namespace distline::weechat
