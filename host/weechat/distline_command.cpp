// /distline: the user's command for the plugin.
//
//   /distline on  [SERVER.#channel]   play in the channel (default: this buffer's)
//   /distline off [SERVER.#channel]   stop playing there
//   /distline status                  channels, store folder, library
//   /distline map [#channel]          the channel's map, drawn here only
//   /distline help
#include "host/core/ascii.h"
#include "host/core/topic.h"
#include "host/weechat/plugin.h"
#include "host/weechat/weechat_api.h"

namespace distline::weechat {

namespace {

// A missing variable reads as an empty string, so the checks below compare it like any other
// value.
std::string BufferVariable(t_gui_buffer* buffer, const char* name) {
  const char* value = weechat_buffer_get_string(buffer, name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

void Plugin::Say(t_gui_buffer* buffer, std::string_view text) const {
  // The text goes in as a %s argument, never as the format itself.
  weechat_printf(buffer, "distline: %s", Escaped(text).c_str());
}

void Plugin::RunCommand(t_gui_buffer* buffer, std::string_view arguments) {
  // The verb is the first word; the rest is what follows it, with the blanks around it trimmed.
  const std::string_view verb = FirstWord(arguments);
  std::string_view rest = Trim(arguments);
  rest.remove_prefix(verb.size());
  rest = Trim(rest);
  if (verb == "on") return TurnOn(buffer, rest);
  if (verb == "off") return TurnOff(buffer, rest);
  if (verb == "status") return ShowStatus(buffer);
  if (verb == "map") return ShowMap(buffer, rest);
  // An empty command shows the help as well.
  if (verb.empty() || verb == "help") return ShowHelp(buffer);
  Say(buffer, "unknown word \"" + std::string(verb) + "\"; see /distline help");
}

std::optional<PlayedChannel> Plugin::Target(t_gui_buffer* buffer,
                                            std::string_view argument) const {
  // With no argument the buffer itself must be a channel buffer of a server, or there is no
  // target.
  const std::string server = BufferVariable(buffer, "localvar_server");
  if (argument.empty()) {
    const std::string channel = BufferVariable(buffer, "localvar_channel");
    if (server.empty() || BufferVariable(buffer, "localvar_type") != "channel") {
      return std::nullopt;
    }
    return PlayedChannel{server, channel};
  }
  // A full SERVER.#channel wins; only when it does not read is the argument taken as a channel of
  // this buffer's server.
  if (auto named = ReadPlayedChannel(argument)) return named;
  // "#room" alone is the channel of this buffer's server.
  if (!server.empty() && (argument.front() == '#' || argument.front() == '&')) {
    return PlayedChannel{server, std::string(argument)};
  }
  return std::nullopt;
}

void Plugin::TurnOn(t_gui_buffer* buffer, std::string_view target) {
  const auto channel = Target(buffer, target);
  if (!channel) return Say(buffer, "name the channel: /distline on SERVER.#channel");
  if (Played(channel->server, channel->channel) != nullptr) {
    return Say(buffer, "already playing in " + channel->server + "." + channel->channel);
  }
  // The new list is written and read back, so the new channel meets the same checks as the
  // setting: store key, same name on another server and the cap; the first problem found is shown.
  std::vector<PlayedChannel> wanted = channels_;
  wanted.push_back(*channel);
  const std::string setting = WriteChannelList(wanted);
  const ChannelList list = ReadChannelList(setting);
  if (!list.problems.empty()) {
    return Say(buffer, "cannot play in " + list.problems.front().item + ": " +
                           list.problems.front().why);
  }
  // Two keepers of one map answer every command twice.
  if (const auto shown = WeechatClient::ShownTopic(*channel);
      shown && !ReadTopic(*shown).map.empty()) {
    // setters_ is keyed by the server and the channel, both folded to lower case and joined by a
    // dot.
    const auto setter = setters_.find(AsciiLower(channel->server) + "." +
                                      AsciiLower(channel->channel));
    // The warning does not stop the channel from being played.
    if (setter != setters_.end() &&
        !SameNickIgnoringAsciiCase(setter->second, WeechatClient::OwnNick(channel->server))) {
      Say(buffer, "warning: the map in the topic of " + channel->channel + " was set by " +
                      setter->second +
                      "; if a bot or another player's client keeps it, every command is "
                      "answered twice (/distline off to stop)");
    }
  }
  // Only the setting is written here; channels_ is not changed by this method.
  weechat_config_set_plugin(kChannelsSetting, setting.c_str());
  Say(buffer, "playing in " + channel->server + "." + channel->channel + "; store in " +
                  store_.string());
}

void Plugin::TurnOff(t_gui_buffer* buffer, std::string_view target) {
  const auto channel = Target(buffer, target);
  if (!channel) return Say(buffer, "name the channel: /distline off SERVER.#channel");
  const PlayedChannel* played = Played(channel->server, channel->channel);
  if (played == nullptr) {
    return Say(buffer, "not playing in " + channel->server + "." + channel->channel);
  }
  std::vector<PlayedChannel> wanted;
  for (const PlayedChannel& other : channels_) {
    // Entries are told apart by address, so this relies on Played's pointer pointing into
    // channels_.
    if (&other != played) wanted.push_back(other);
  }
  const std::string name = channel->server + "." + channel->channel;
  weechat_config_set_plugin(kChannelsSetting, WriteChannelList(wanted).c_str());
  // Only the setting is written; nothing in the store is removed.
  Say(buffer, "stopped playing in " + name + "; its map stays in the store");
}

void Plugin::ShowStatus(t_gui_buffer* buffer) const {
  Say(buffer, std::string("distline ") + DISTLINE_VERSION + ", library " + libraryPath_);
  Say(buffer, "store: " + store_.string());
  if (channels_.empty()) return Say(buffer, "playing in no channel (/distline on)");
  for (const PlayedChannel& channel : channels_) {
    // Any language but Japanese is shown as English.
    Say(buffer, "playing in " + channel.server + "." + channel.channel + ", in " +
                    (ChannelLanguage(channel) == Language::Japanese ? "Japanese" : "English"));
  }
}

void Plugin::ShowMap(t_gui_buffer* buffer, std::string_view channel) {
  const auto target = Target(buffer, channel);
  // Played is asked only when Target found a channel.
  const PlayedChannel* played = target ? Played(target->server, target->channel) : nullptr;
  if (played == nullptr) {
    return Say(buffer, "not playing there; /distline map #channel names a channel played in");
  }
  // The rows go to the channel's own buffer when it is open and to the command's buffer otherwise;
  // they are printed locally, with no highlight, and never sent.
  t_gui_buffer* shown = WeechatClient::BufferOf(*played);
  for (const std::string& row : keeper_->Picture(*played)) {
    weechat_printf_date_tags(shown != nullptr ? shown : buffer, 0, "no_highlight,distline", "%s",
                             Escaped(row).c_str());
  }
}

void Plugin::ShowHelp(t_gui_buffer* buffer) const {
  for (const char* line : {
           "/distline on [SERVER.#channel]   play the battle map in the channel",
           "/distline off [SERVER.#channel]  stop playing there (the map stays stored)",
           "/distline status                 channels, store folder and library",
           "/distline map [#channel]         draw the channel's map here (not sent)",
           "settings: plugins.var.distline.channels, .store, .language (en|ja),",
           "          .language.SERVER.#channel (one channel's own language)",
       }) {
    Say(buffer, line);
  }
}

}  // namespace distline::weechat
