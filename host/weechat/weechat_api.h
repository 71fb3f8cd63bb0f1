// The one door to WeeChat's plugin API: its header, the plugin handle that
// every API macro reads (weechat_plugin, set once when WeeChat loads the
// plugin), and small owners of what the API hands out to be freed.
#pragma once

#include <weechat/weechat-plugin.h>

#include <optional>
#include <string>
#include <string_view>

extern "C" {
// Named by WeeChat's API macros; defined in plugin_entry.cpp.
extern struct t_weechat_plugin* weechat_plugin;
}

namespace distline::weechat {

// weechat_info_get(name, arguments) as text; nothing when WeeChat has no
// such information.
std::optional<std::string> Info(const std::string& name, const std::string& arguments);

// The result of a modifier (irc_color_decode, say) on `text`.
std::string Modified(const std::string& modifier, const std::string& data,
                     const std::string& text);

// Text from outside (a nick, a topic, a message) as a log line shows it:
// control characters as \xHH, so that nothing a player typed can colour,
// move or hide the user's view.
std::string Escaped(std::string_view text);

}  // namespace distline::weechat
